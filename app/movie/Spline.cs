using System.Collections.Generic;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppMovie
{
    // One guide line: a continuous line while it is drawn, then a row of dashes whose lengths
    // tell its speed and acceleration. Owns the dash meshes it made. Main thread.
    public class Spline : RezuZarozuzer
    {
        // Points left out between two dashes.
        const int DashGap = 2;
        const float AccelerationSpan = 10f;

        public LineRenderer lineRenderer;
        public RData dashPrefab;
        public readonly List<Mesh> dashMeshes = new List<Mesh>();

        public SplineData Data { get; private set; }

        public int Color
        {
            get { return Data.Color; }
            set
            {
                if (Data.Color == value)
                    return;
                Data.Color = value;
                ApplyColor();
            }
        }

        public int Speed { get { return Data.Speed; } set { Data.Speed = value; } }
        public int Acceleration { get { return Data.Acceleration; } set { Data.Acceleration = value; } }

        public Vector2 Width
        {
            get { return Data.Width; }
            set
            {
                if (Data.Width == value)
                    return;
                Data.Width = value;
                ApplyWidth();
            }
        }

        public List<Vector3> VertexList
        {
            get
            {
                if (Data.VertexList == null)
                    Data.VertexList = new List<Vector3>();
                return Data.VertexList;
            }
        }

        void Start()
        {
            if (Data != null)
                Refresh();
        }

        public void Load(SplineData data)
        {
            Data = data;
            List<Vector3> points = VertexList;
            lineRenderer.SetVertexCount(points.Count);
            for (int i = 0; i < points.Count; ++i)
                lineRenderer.SetPosition(i, points[i]);
            Refresh();
        }

        public void Refresh()
        {
            ApplyColor();
            ApplyWidth();
        }

        void ApplyColor()
        {
            Color colour = SplineManager.Instance.GetColor(Data.Color);
            lineRenderer.SetColors(colour, colour);
        }

        void ApplyWidth() { lineRenderer.SetWidth(Data.Width.x, Data.Width.y); }

        public void AddVertex(Vector3 point)
        {
            VertexList.Add(point);
            lineRenderer.SetVertexCount(VertexList.Count);
            lineRenderer.SetPosition(VertexList.Count - 1, point);
        }

        public void UpdateLastVertex(Vector3 point) { lineRenderer.SetPosition(VertexList.Count - 1, point); }

        // The first dash length by speed (3, 5, 7 point steps; 2 for any other value).
        public static int BaseDashLength(int speed)
        {
            switch (speed)
            {
                case 0: return 3;
                case 1: return 5;
                case 2: return 7;
                default: return 2;
            }
        }

        // The (first point, last point) of each dash of a line of `count` points.
        public static List<KeyValuePair<int, int>> DashRanges(int count, int speed, int acceleration)
        {
            int baseLength = BaseDashLength(speed);
            int sign = acceleration == 1 ? 1 : acceleration == 2 ? -1 : 0;
            float x = acceleration == 2 ? baseLength + AccelerationSpan : baseLength;
            int segment = Mathf.FloorToInt(x);
            float step = count == 0 ? 0f : sign * AccelerationSpan / count;
            List<KeyValuePair<int, int>> ranges = new List<KeyValuePair<int, int>>();
            int start = 0, next = segment;
            for (int i = 0; i < count; ++i)
            {
                if (acceleration != 0)
                {
                    x += step;
                    segment = Mathf.FloorToInt(x);
                }
                if (i != next)
                    continue;
                ranges.Add(new KeyValuePair<int, int>(start, i));
                start = i + DashGap;
                next = start + segment;
            }
            return ranges;
        }

        public void Finish()
        {
            List<Vector3> points = VertexList;
            Material material = SplineManager.Instance.GetMaterialForColor(Data.Color);
            GameObject original = dashPrefab == null ? null : dashPrefab.target as GameObject;
            foreach (KeyValuePair<int, int> range in DashRanges(points.Count, Data.Speed, Data.Acceleration))
            {
                Mesh mesh = new Mesh();
                dashMeshes.Add(mesh);
                AddLine(mesh, MakeQuad(points[range.Key], points[range.Value], Data.Width.x), false);
                if (original != null)
                    AddDash(original, mesh, material);
            }
            lineRenderer.enabled = false;
        }

        void AddDash(GameObject original, Mesh mesh, Material material)
        {
            GameObject dash = (GameObject)Object.Instantiate(original);
            dash.transform.parent = transform;
            dash.transform.localPosition = Vector3.zero;
            dash.transform.localScale = Vector3.one;
            dash.GetComponent<MeshRenderer>().sharedMaterial = material;
            dash.GetComponent<MeshFilter>().mesh = mesh;
        }

        // Two points in line with the world origin have no plane: their dash has no width.
        public Vector3[] MakeQuad(Vector3 a, Vector3 b, float width)
        {
            Vector3 normal = Vector3.Cross(a, b);
            Vector3 across = Vector3.Cross(normal, b - a).normalized * (width / 2f);
            return new[]
            {
                transform.InverseTransformPoint(a + across), transform.InverseTransformPoint(a - across),
                transform.InverseTransformPoint(b + across), transform.InverseTransformPoint(b - across),
            };
        }

        public static void AddLine(Mesh mesh, Vector3[] quad, bool replaceLast)
        {
            Vector3[] vertices = mesh.vertices;
            int[] triangles = mesh.triangles;
            bool replace = replaceLast && vertices.Length >= 4;
            if (!replace)
            {
                vertices = ResizeVertices(vertices, 4);
                triangles = ResizeTriangles(triangles, 6);
            }
            int first = vertices.Length - 4;
            for (int i = 0; i < 4; ++i)
                vertices[first + i] = quad[i];
            int t = triangles.Length - 6;
            triangles[t] = first;
            triangles[t + 1] = first + 1;
            triangles[t + 2] = first + 2;
            triangles[t + 3] = first + 1;
            triangles[t + 4] = first + 3;
            triangles[t + 5] = first + 2;
            Vector2[] uvs = new Vector2[vertices.Length];
            for (int i = 0; i < vertices.Length; ++i)
                uvs[i] = new Vector2(vertices[i].x, vertices[i].z);
            mesh.vertices = vertices;
            mesh.triangles = triangles;
            mesh.uv = uvs;
            mesh.RecalculateBounds();
            mesh.RecalculateNormals();
        }

        public static Vector3[] ResizeVertices(Vector3[] vertices, int extra)
        {
            Vector3[] grown = new Vector3[vertices.Length + extra];
            System.Array.Copy(vertices, grown, vertices.Length);
            return grown;
        }

        public static int[] ResizeTriangles(int[] triangles, int extra)
        {
            int[] grown = new int[triangles.Length + extra];
            System.Array.Copy(triangles, grown, triangles.Length);
            return grown;
        }

        public void SaveToProject(int movieId) { MovieManager.Instance.LoadMovieById(movieId).SplineList.Add(Data); }

        void OnDestroy()
        {
            foreach (Mesh mesh in dashMeshes)
            {
                if (mesh != null)
                    Object.Destroy(mesh);
            }
            dashMeshes.Clear();
        }
    }
}
