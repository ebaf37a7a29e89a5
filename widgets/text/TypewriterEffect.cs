using System.Collections.Generic;
using System.Text;
using VuzerAroved;

// Reveals the text of the label on its object character by character on unscaled time,
// pausing after sentence ends and line breaks and optionally fading each new piece in; reports
// the end once through onFinished. Main thread only.
[RequireComponent(typeof(UILabel))]
public class TypewriterEffect : RezuZarozuzer
{
    static public TypewriterEffect current;

    // A revealed piece of text still fading in.
    struct FadeEntry
    {
        public int index;
        public string text;
        public float alpha;
    }

    const char LineFeed = '\n';
    // Characters up to the space count as whitespace after a sentence end.
    const int LastWhitespaceCode = 32;

    public int charsPerSecond = 20;
    public float fadeInTime = 0f;
    public float delayOnPeriod = 0f;
    public float delayOnNewLine = 0f;
    public UIScrollView scrollView;
    public bool keepFullDimensions = false;
    public List<EventDelegate> onFinished = new List<EventDelegate>();

    UILabel mLabel;
    string mFullText = "";
    int mCurrentOffset = 0;
    float mNextChar = 0f;
    bool mReset = true;
    bool mActive = false;
    BetterList<FadeEntry> mFade = new BetterList<FadeEntry>();

    public bool isActive { get { return mActive; } }

    public void ResetToBeginning()
    {
        Finish();
        mReset = true;
        mActive = true;
    }

    public void Finish()
    {
        if (!mActive)
            return;
        mActive = false;
        if (!mReset)
        {
            mCurrentOffset = mFullText.Length;
            mFade.Clear();
            mLabel.text = mFullText;
        }
        if (keepFullDimensions && scrollView != null)
            scrollView.UpdatePosition();
        ReportFinished();
    }

    // A new enabling resumes; only a pending reset starts over.
    void OnEnable()
    {
        mActive = true;
    }

    void Update()
    {
        if (!mActive)
            return;
        if (mReset && !StartOver())
            return;
        RevealDueCharacters();
        if (mFade.size != 0)
            AdvanceFades();
        if (mFade.size == 0 && mCurrentOffset == mFullText.Length)
        {
            ReportFinished();
            mActive = false;
        }
    }

    bool StartOver()
    {
        mCurrentOffset = 0;
        mNextChar = 0f;
        if (mLabel == null)
            mLabel = GetComponent<UILabel>();
        if (mLabel == null || mLabel.processedText == null)
            return false;
        mFullText = mLabel.processedText;
        mReset = false;
        mFade.Clear();
        if (keepFullDimensions && scrollView != null)
            scrollView.UpdatePosition();
        return true;
    }

    void RevealDueCharacters()
    {
        while (mCurrentOffset < mFullText.Length && mNextChar <= RealTime.time)
        {
            int lastOffset = mCurrentOffset;
            charsPerSecond = Mathf.Max(1, charsPerSecond);
            while (WidgetText.ParseSymbol(mFullText, ref mCurrentOffset)) { }
            // A tag at the very end leaves nothing to reveal after it.
            mCurrentOffset = Mathf.Min(mCurrentOffset + 1, mFullText.Length);
            float delay = 1f / charsPerSecond + PauseAfter(lastOffset);
            mNextChar = (mNextChar == 0f ? RealTime.time : mNextChar) + delay;
            ShowRevealed(lastOffset);
        }
    }

    // Sentence ends pause only when whitespace or the end follows them, so "3.5" runs on.
    float PauseAfter(int offset)
    {
        char c = offset < mFullText.Length ? mFullText[offset] : LineFeed;
        if (c == LineFeed)
            return delayOnNewLine;
        bool ends = offset + 1 == mFullText.Length || mFullText[offset + 1] <= LastWhitespaceCode;
        if (ends && (c == '.' || c == '!' || c == '?'))
            return delayOnPeriod;
        return 0f;
    }

    void ShowRevealed(int lastOffset)
    {
        if (fadeInTime != 0f)
        {
            FadeEntry fe = new FadeEntry();
            fe.index = lastOffset;
            fe.alpha = 0f;
            fe.text = mFullText.Substring(lastOffset, mCurrentOffset - lastOffset);
            mFade.Add(fe);
            return;
        }
        mLabel.text = RevealedText();
        if (!keepFullDimensions && scrollView != null)
            scrollView.UpdatePosition();
    }

    // The revealed part, and when the label keeps its full size the rest written invisibly.
    string RevealedText()
    {
        string shown = mFullText.Substring(0, mCurrentOffset);
        return keepFullDimensions ? shown + InvisibleRest() : shown;
    }

    string InvisibleRest()
    {
        return AlphaTag(0f) + mFullText.Substring(mCurrentOffset);
    }

    static string AlphaTag(float alpha)
    {
        return "[" + WidgetText.EncodeAlpha(alpha) + "]";
    }

    void AdvanceFades()
    {
        for (int i = 0; i < mFade.size;)
        {
            FadeEntry fe = mFade.buffer[i];
            fe.alpha += RealTime.deltaTime / fadeInTime;
            if (fe.alpha < 1f)
            {
                mFade.buffer[i] = fe;
                ++i;
            }
            else
            {
                mFade.RemoveAt(i);
            }
        }
        if (mFade.size == 0)
        {
            mLabel.text = RevealedText();
            return;
        }
        StringBuilder sb = new StringBuilder();
        sb.Append(mFullText.Substring(0, mFade.buffer[0].index));
        for (int i = 0; i < mFade.size; ++i)
        {
            FadeEntry fe = mFade.buffer[i];
            sb.Append(AlphaTag(fe.alpha));
            sb.Append(fe.text);
        }
        if (keepFullDimensions)
            sb.Append(InvisibleRest());
        mLabel.text = sb.ToString();
    }

    void ReportFinished()
    {
        current = this;
        EventDelegate.Execute(onFinished);
        current = null;
    }
}
