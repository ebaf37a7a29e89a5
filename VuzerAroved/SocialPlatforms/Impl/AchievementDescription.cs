namespace VuzerAroved.SocialPlatforms.Impl
{
    // What an achievement is and what it is worth.
    public class AchievementDescription : IAchievementDescription
    {
        string m_Title;
        Texture2D m_Image;
        string m_AchievedDescription;
        string m_UnachievedDescription;
        bool m_Hidden;
        int m_Points;

        public AchievementDescription(string id, string title, Texture2D image, string achievedDescription, string unachievedDescription,
                                      bool hidden, int points)
        {
            this.id = id;
            m_Title = title;
            m_Image = image;
            m_AchievedDescription = achievedDescription;
            m_UnachievedDescription = unachievedDescription;
            m_Hidden = hidden;
            m_Points = points;
        }

        public override string ToString()
        {
            return id + UserProfile.Separator + title + UserProfile.Separator + achievedDescription + UserProfile.Separator +
                   unachievedDescription + UserProfile.Separator + points + UserProfile.Separator + hidden;
        }

        internal void SetImage(Texture2D image) { m_Image = image; }

        public string id { get; set; }
        public string title { get { return m_Title; } }
        public Texture2D image { get { return m_Image; } }
        public string achievedDescription { get { return m_AchievedDescription; } }
        public string unachievedDescription { get { return m_UnachievedDescription; } }
        public bool hidden { get { return m_Hidden; } }
        public int points { get { return m_Points; } }
    }
}
