using System.Collections.Generic;
using VuzerAroved;

namespace AudioKit
{
    // One audio object at a time is the current music: played like any sound but not silenced
    // by the sound mute, replaced with a cross-fade, disabled, paused and resumed as a whole.
    // The playlist's tracks tell the controller when they end (AudioObject).
    public partial class AudioController
    {
        static PoolableReference<AudioObject> _currentMusicReference = new PoolableReference<AudioObject>();
        static List<int> _playlistPlayed;
        static bool _isPlaylistPlaying;

        // Yields the object only while it is the same use of the pooled object.
        static AudioObject _currentMusic
        {
            get { return _currentMusicReference.Get(); }
            set { _currentMusicReference.Set(value, true); }
        }

        public float musicCrossFadeTime_In
        {
            get { return separateCrossFadeTimes ? _musicCrossFadeTime_In : musicCrossFadeTime; }
            set { _musicCrossFadeTime_In = value; }
        }

        public float musicCrossFadeTime_Out
        {
            get { return separateCrossFadeTimes ? _musicCrossFadeTime_Out : musicCrossFadeTime; }
            set { _musicCrossFadeTime_Out = value; }
        }

        public static AudioObject PlayMusic(string audioID) { return PlayMusic(audioID, 1, 0, 0); }
        public static AudioObject PlayMusic(string audioID, float volume) { return PlayMusic(audioID, volume, 0, 0); }

        public static AudioObject PlayMusic(string audioID, float volume, float delay, float startTime)
        {
            _isPlaylistPlaying = false;
            AudioController primary = Instance;
            return primary != null ? primary._PlayMusic(audioID, volume, delay, startTime) : null;
        }

        public static AudioObject PlayMusic(string audioID, Vector3 worldPosition, Transform parent, float volume, float delay, float startTime)
        {
            _isPlaylistPlaying = false;
            AudioController primary = Instance;
            return primary != null ? primary._PlayMusic(audioID, worldPosition, parent, volume, delay, startTime) : null;
        }

        public static AudioObject PlayMusic(string audioID, Transform parent, float volume, float delay, float startTime)
        {
            return PlayMusic(audioID, parent.position, parent, volume, delay, startTime);
        }

        public AudioObject _PlayMusic(string audioID, float volume, float delay, float startTime)
        {
            Vector3 place;
            if (!ListenerPlace(out place))
                return null;
            return _PlayMusic(audioID, place, null, volume, delay, startTime);
        }

        public AudioObject _PlayMusic(string audioID, Vector3 worldPosition, Transform parent, float volume, float delay, float startTime)
        {
            if (!_musicEnabled)
                return null;
            AudioObject previous = _currentMusic;
            bool wasPlaying = previous != null && previous.IsPlaying();
            if (wasPlaying)
                previous.Stop(musicCrossFadeTime_Out);
            AudioObject music = _PlayEx(audioID, volume, worldPosition, parent, delay, startTime, false, 0, null, true);
            _currentMusic = music;
            if (wasPlaying && music != null && musicCrossFadeTime_In > 0)
                music.FadeIn(musicCrossFadeTime_In);
            return music;
        }

        public static bool StopMusic() { return _StopMusic(0); }
        public static bool StopMusic(float fadeOutLength) { return _StopMusic(fadeOutLength); }

        public static bool _StopMusic(float fadeOutLength)
        {
            AudioObject music = _currentMusic;
            if (music == null)
                return false;
            music.Stop(fadeOutLength);
            _currentMusic = null;
            return true;
        }

        public static bool PauseMusic(float fadeOutLength) { return _PauseMusic(fadeOutLength); }

        public static bool _PauseMusic(float fadeOutLength)
        {
            AudioObject music = _currentMusic;
            if (music == null)
                return false;
            music.Pause(fadeOutLength);
            return true;
        }

        public static bool IsMusicPaused()
        {
            AudioObject music = _currentMusic;
            return music != null && music.IsPaused(true);
        }

        public static bool UnpauseMusic(float fadeInLength)
        {
            AudioController primary = _Primary();
            AudioObject music = _currentMusic;
            if (primary == null || !primary._musicEnabled || music == null || !music.IsPaused(true))
                return false;
            music.Unpause(fadeInLength);
            return true;
        }

        public bool musicEnabled
        {
            get { return _musicEnabled; }
            set
            {
                if (value == _musicEnabled)
                    return;
                _musicEnabled = value;
                AudioObject music = _currentMusic;
                if (music == null)
                    return;
                if (value)
                {
                    if (music.IsPaused(true))
                        music.Play(0);
                }
                else
                {
                    music.Pause();
                }
            }
        }

        public static void EnableMusic(bool enabled)
        {
            AudioController primary = Instance;
            if (primary != null)
                primary.musicEnabled = enabled;
        }

        public static bool IsMusicEnabled()
        {
            AudioController primary = Instance;
            return primary != null && primary._musicEnabled;
        }

        public static AudioObject GetCurrentMusic() { return _currentMusic; }

        // ---- the playlist ----

        public static string[] GetMusicPlaylist()
        {
            AudioController primary = Instance;
            return primary != null && primary.musicPlaylist != null ? (string[])primary.musicPlaylist.Clone() : new string[0];
        }

        // Without a controller the playlist calls only log (Instance does) and change nothing.
        public static void SetMusicPlaylist(string[] playlist)
        {
            AudioController primary = Instance;
            if (primary != null)
                primary.musicPlaylist = playlist != null ? (string[])playlist.Clone() : new string[0];
        }

        public static int EnqueueMusic(string audioID)
        {
            AudioController primary = Instance;
            return primary != null ? primary._EnqueueMusic(audioID) : 0;
        }

        public int _EnqueueMusic(string audioID)
        {
            ArrayHelper.AddArrayElement(ref musicPlaylist, audioID);
            return musicPlaylist.Length;
        }

        public static void ClearPlaylist()
        {
            AudioController primary = Instance;
            if (primary != null)
                primary.musicPlaylist = null;
        }

        public static AudioObject PlayMusicPlaylist()
        {
            AudioController primary = Instance;
            return primary != null ? primary._PlayMusicPlaylist() : null;
        }

        public AudioObject _PlayMusicPlaylist()
        {
            _ResetLastPlayedList();
            return _PlayNextMusicOnPlaylist(0);
        }

        // A track kept across a scene change can outlive the controller that started it.
        public static AudioObject PlayNextMusicOnPlaylist()
        {
            AudioController primary = IsPlaylistPlaying() ? Instance : null;
            return primary != null ? primary._PlayNextMusicOnPlaylist(0) : null;
        }

        public static AudioObject PlayPreviousMusicOnPlaylist()
        {
            AudioController primary = IsPlaylistPlaying() ? Instance : null;
            return primary != null ? primary._PlayPreviousMusicOnPlaylist(0) : null;
        }

        public static bool IsPlaylistPlaying()
        {
            if (!_isPlaylistPlaying)
                return false;
            if (_currentMusic != null)
                return true;
            _isPlaylistPlaying = false;
            return false;
        }

        public AudioObject _PlayNextMusicOnPlaylist(float delay) { return _PlayMusicTrackWithID(_GetNextMusicTrack(), delay); }
        public AudioObject _PlayPreviousMusicOnPlaylist(float delay) { return _PlayMusicTrackWithID(_GetPreviousMusicTrack(), delay); }

        public AudioObject _PlayMusicTrackWithID(int trackIndex, float delay)
        {
            if (trackIndex < 0)
                return null;
            _playlistPlayed.Add(trackIndex);
            _isPlaylistPlaying = true;
            AudioObject track = _PlayMusic(musicPlaylist[trackIndex], 1, delay, 0);
            if (track != null)
            {
                track._isPlaylistTrack = true;
                track.primaryAudioSource.loop = false;
            }
            return track;
        }

        public int _GetNextMusicTrack()
        {
            if (musicPlaylist == null || musicPlaylist.Length == 0)
                return -1;
            if (musicPlaylist.Length == 1)
                return 0;
            return shufflePlaylist ? _GetNextMusicTrackShuffled() : _GetNextMusicTrackInOrder();
        }

        public int _GetPreviousMusicTrack()
        {
            if (musicPlaylist == null || musicPlaylist.Length == 0)
                return -1;
            if (musicPlaylist.Length == 1)
                return 0;
            return shufflePlaylist ? _GetPreviousMusicTrackShuffled() : _GetPreviousMusicTrackInOrder();
        }

        int _GetNextMusicTrackInOrder()
        {
            if (_playlistPlayed.Count == 0)
                return 0;
            int next = _playlistPlayed[_playlistPlayed.Count - 1] + 1;
            if (next < musicPlaylist.Length)
                return next;
            return loopPlaylist ? 0 : -1;
        }

        // A looping shuffle keeps the most recent tracks out of the draw (all but a quarter of
        // the playlist, that quarter clamped to 2..10).
        int _GetNextMusicTrackShuffled()
        {
            int n = musicPlaylist.Length;
            int played = _playlistPlayed.Count;
            int excluded;
            if (!loopPlaylist)
            {
                if (played >= n)
                    return -1;
                excluded = played;
            }
            else
            {
                int k = n - Mathf.Clamp(n / 4, 2, 10);
                excluded = played <= k ? played : Mathf.Max(k, 1);
            }
            HashSet<int> recent = new HashSet<int>(_playlistPlayed.GetRange(played - excluded, excluded));
            List<int> candidates = new List<int>();
            for (int i = 0; i < n; ++i)
                if (!recent.Contains(i))
                    candidates.Add(i);
            if (candidates.Count == 0)
                return -1;
            return candidates[Random.Range(0, candidates.Count)];
        }

        int _GetPreviousMusicTrackInOrder()
        {
            int n = musicPlaylist.Length;
            if (_playlistPlayed.Count < 2)
                return loopPlaylist ? n - 1 : -1;
            int current = _playlistPlayed[_playlistPlayed.Count - 1];
            _RemoveLastPlayedOnList();
            _RemoveLastPlayedOnList();
            if (current > 0)
                return current - 1;
            return loopPlaylist ? n - 1 : -1;
        }

        int _GetPreviousMusicTrackShuffled()
        {
            if (_playlistPlayed.Count < 2)
                return -1;
            int previous = _playlistPlayed[_playlistPlayed.Count - 2];
            _RemoveLastPlayedOnList();
            _RemoveLastPlayedOnList();
            return previous;
        }

        static void _ResetLastPlayedList() { _playlistPlayed.Clear(); }

        static void _RemoveLastPlayedOnList()
        {
            if (_playlistPlayed.Count > 0)
                _playlistPlayed.RemoveAt(_playlistPlayed.Count - 1);
        }

        public void _NotifyPlaylistTrackCompleteleyPlayed(AudioObject audioObject)
        {
            audioObject._isPlaylistTrack = false;
            if (!IsPlaylistPlaying() || audioObject != _currentMusic)
                return;
            if (_PlayNextMusicOnPlaylist(playlistTrackDelay) == null)
                _isPlaylistPlaying = false;
        }
    }
}
