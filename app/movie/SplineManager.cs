using System.Collections.Generic;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppMovie
{
    // The capture screen's guide lines: at most one per colour, drawn with a finger over the
    // camera view and kept in the selected movie's line list. Owns the dash materials, one per
    // colour. Main thread.
    public class SplineManager : MonoSingleton<SplineManager>
    {
        // Each further line lies this much nearer to the camera, over the ones before.
        const float LineDepthStep = 0.01f;
        const float FirstLineDepth = 10f;
        const string ColorProperty = "_Color";

        public Camera viewCamera;
        public RData splinePrefab;
        public Material baseMaterial;
        public float minVertexDistance = 0.01f;
        public Vector2 lineWidth = new Vector2(0.02f, 0.02f);
        public List<Color> colours = new List<Color>();

        public readonly List<Spline> splines = new List<Spline>();
        readonly Dictionary<int, Material> colourMaterials = new Dictionary<int, Material>();
        Vector3 lastPoint = new Vector3(float.NegativeInfinity, float.NegativeInfinity, float.NegativeInfinity);

        public int CurrentColor { get; set; }
        public int Speed { get; set; }
        public int Acceleration { get; set; }
        public Spline CurrentSpline { get; set; }
        public bool CanDraw { get; set; }
        public bool IsDrawing { get; private set; }
        public Vector3 LastPoint { get { return lastPoint; } }

        protected override void Init() { }

        public Color GetColor(int index) { return colours[index]; }

        public static string GetColorName(int index)
        {
            return Localization.Get(CaptureTexts.ColourNamePrefix + ((EColor)index).ToString());
        }

        public Material GetMaterialForColor(int index)
        {
            Material material;
            if (colourMaterials.TryGetValue(index, out material))
                return material;
            material = new Material(baseMaterial);
            material.SetColor(ColorProperty, GetColor(index));
            colourMaterials.Add(index, material);
            return material;
        }

        public bool HasSplines { get { return splines.Count > 0; } }

        public Spline GetSpline(int colour)
        {
            foreach (Spline spline in splines)
            {
                if (spline.Data.Color == colour)
                    return spline;
            }
            return null;
        }

        static int SelectedMovieId { get { return MovieManager.Instance.SelectedMovieId; } }

        // Stored lines whose colour is not in the table or whose points are not finite numbers
        // are dropped from the movie, each with a warning.
        void Start()
        {
            MovieSave movie = MovieManager.Instance.SelectedMovie;
            if (movie == null || movie.SplineList == null)
                return;
            List<SplineData> records = movie.SplineList;
            for (int i = 0; i < records.Count; ++i)
            {
                string fault = Fault(records[i]);
                if (fault != null)
                {
                    MovieLog.Log.WarnFormat(fault, i, records[i].Color);
                    records.RemoveAt(i--);
                    continue;
                }
                CreateSpline(records[i]).Finish();
            }
        }

        string Fault(SplineData data)
        {
            if (data.Color < 0 || data.Color >= colours.Count)
                return CaptureTexts.LineColourUnknown;
            foreach (Vector3 point in data.VertexList ?? new List<Vector3>())
            {
                if (!IsFinite(point.x) || !IsFinite(point.y) || !IsFinite(point.z))
                    return CaptureTexts.LinePointNotFinite;
            }
            return null;
        }

        static bool IsFinite(float value) { return !float.IsNaN(value) && !float.IsInfinity(value); }

        new void OnDestroy()
        {
            foreach (Material material in colourMaterials.Values)
            {
                if (material != null)
                    Object.Destroy(material);
            }
            colourMaterials.Clear();
            base.OnDestroy();
        }

        public Vector3 GetMouseWorldPosition()
        {
            Vector2 touch = UICamera.currentTouch.pos;
            return ToWorld(touch);
        }

        public Vector3 ToWorld(Vector2 screenPoint)
        {
            return viewCamera.ScreenToWorldPoint(new Vector3(screenPoint.x, screenPoint.y, FirstLineDepth - LineDepthStep * splines.Count));
        }

        public void StartDraw() { StartDraw(GetMouseWorldPosition()); }
        public void Draw() { Draw(GetMouseWorldPosition()); }
        public void StopDrawing() { StopDrawing(GetMouseWorldPosition()); }

        public void StartDraw(Vector3 point)
        {
            IsDrawing = true;
            lastPoint = point;
            RemoveSplinesOfColor(SelectedMovieId, CurrentColor);
            CreateSpline(point);
        }

        public void Draw(Vector3 point)
        {
            Vector3 move = point - lastPoint;
            if (move.magnitude >= minVertexDistance)
                AddVertexToSpline(move.magnitude, move, point);
            CurrentSpline.UpdateLastVertex(point);
        }

        public void StopDrawing(Vector3 point)
        {
            IsDrawing = false;
            Vector3 move = point - lastPoint;
            AddVertexToSpline(move.magnitude, move, point);
            CurrentSpline.Finish();
            CurrentSpline.SaveToProject(SelectedMovieId);
        }

        // A fast move is filled with points about minVertexDistance apart.
        public void AddVertexToSpline(float distance, Vector3 move, Vector3 point)
        {
            float ratio = distance / minVertexDistance;
            if (ratio > 1f)
            {
                int parts = Mathf.FloorToInt(ratio);
                Vector3 from = lastPoint;
                for (int i = 1; i < parts; ++i)
                    CurrentSpline.AddVertex(from + move * ((float)i / parts));
            }
            lastPoint = point;
            CurrentSpline.AddVertex(point);
        }

        // A fixed start point and a moving end point.
        public Spline CreateSpline(Vector3 point)
        {
            SplineData data = new SplineData { Color = CurrentColor, Speed = Speed, Acceleration = Acceleration, Width = lineWidth };
            Spline spline = CreateSpline(data);
            spline.AddVertex(point);
            spline.AddVertex(point);
            return spline;
        }

        public Spline CreateSpline(SplineData data)
        {
            GameObject line = (GameObject)Object.Instantiate(splinePrefab.target);
            line.transform.parent = transform;
            line.transform.localPosition = Vector3.zero;
            line.transform.localScale = Vector3.one;
            Spline spline = line.GetComponent<Spline>();
            spline.Load(data);
            splines.Add(spline);
            CurrentSpline = spline;
            return spline;
        }

        public void UpdateSpline()
        {
            if (CurrentSpline == null)
                return;
            SplineData data = CurrentSpline.Data;
            data.Speed = Speed;
            data.Acceleration = Acceleration;
            RemoveSplinesOfColor(SelectedMovieId, CurrentColor);
            CreateSpline(data).Finish();
            CurrentSpline.SaveToProject(SelectedMovieId);
        }

        public void RemoveSplinesOfColor(int movieId, int colour)
        {
            MovieSave movie = MovieManager.Instance.LoadMovieById(movieId);
            foreach (Spline spline in new List<Spline>(splines))
            {
                if (spline.Data.Color == colour)
                    Remove(movie, spline);
            }
        }

        public void RemoveLastSpline(int movieId)
        {
            if (CurrentSpline != null)
                Remove(MovieManager.Instance.LoadMovieById(movieId), CurrentSpline);
            CurrentSpline = null;
        }

        void Remove(MovieSave movie, Spline spline)
        {
            splines.Remove(spline);
            if (movie != null)
                movie.SplineList.Remove(spline.Data);
            Object.Destroy(spline.gameObject);
        }

        public void RemoveAllSplines(int movieId)
        {
            foreach (Spline spline in splines)
                Object.Destroy(spline.gameObject);
            splines.Clear();
            MovieSave movie = MovieManager.Instance.LoadMovieById(movieId);
            if (movie != null)
                movie.SplineList.Clear();
        }
    }
}
