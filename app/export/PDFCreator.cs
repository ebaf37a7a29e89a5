using System;
using System.Collections;
using System.Collections.Generic;
using System.IO;
using App;
using AppEdit;
using AppMovie;
using AppNative;
using AppUI;
using TolvarEngine;
using VuzerAroved;
using Object = VuzerAroved.Object;

namespace AppExport
{
    // One movie laid out as a PDF picture book: each valid frame is re-created in the frame scene,
    // rendered off screen, captured, compressed as JPEG once and added to a document written
    // beside the final PDF, which replaces the older one by one rename only once it is whole. A
    // frame whose page would show its stored picture unchanged (its own file at the capture's
    // size, no text card, credits, filter or adjustment) is not re-created: its JPEG goes in as
    // it is stored, which is what the render would show without a second JPEG pass, once its
    // body decodes (a damaged one is drawn, as the placeholder a drawn page shows). Progress
    // goes to ProgressUpdated: (i + 1) / (n + 1) per frame, 1 when the PDF is in place, -1 with
    // progressMessage when the export failed. Main thread, in coroutines.
    //
    // Each displayed frame waited draws the whole render screen again, most of an export's time
    // once the pictures are read from their files: pages follow one another within a displayed
    // frame until pageBudget has passed, then one is shown with the progress. A frame waits
    // displayed frames only where its look needs them: text cards start, then place themselves by
    // their anchors, in the two displayed frames after they are made (and the old ones go at the
    // end of the first), and the scene's own widgets start in the first; so the first frame and a
    // frame whose cards change wait both. Otherwise the picture, filter, adjustments and credits
    // are taken up by the panels at once and the frame is drawn and read back there.
    //
    // A drawn page's render is handed to the driver at once and read back last: while llvmpipe
    // draws it on its own threads, the page before it is encoded and added, while the next
    // frame's picture decodes on a thread of its own. So one page stays pending between its
    // read-back and its encoding; it is added before any displayed frame is waited and before a
    // stored page, which keeps the pages in movie order and the progress reported before each
    // displayed frame what it was.
    public class PDFCreator : DerudBehaviour
    {
        public event Action<float, string> ProgressUpdated;
        public RenderTexture renderTexture;
        public UITexture pictureTexture;
        public UITexture filterTexture;
        public UITexture filterOverlayTexture;
        public UILabel frameNumberLabel;
        public GameObject textFieldParent;
        // How a frame is dressed before its capture (text cards, filter, adjustments).
        public IFrameLook frameLook;
        public Camera renderCamera;
        public UILabel creditsHeaderLabel;
        public UILabel creditsBodyLabel;
        public UIPanel framePanel;
        public MovieSave movie;
        public string progressMessage;
        public Texture2D captureTexture;
        public FrameSave currentFrame;
        public int renderedFrameCount;

        // Seconds of pages between two displayed frames: the bar moves ten times a second. At 0
        // every page is shown.
        [NonSerialized] public float pageBudget = 0.1f;
        // Whether the last frame prepared had text cards, and whether any was prepared yet.
        bool showsTextCards;
        bool sceneStarted;
        // The picture widget's own alpha while a covering filter layer hides it; below 0 when
        // it was never hidden.
        float pictureAlpha = -1f;
        float displayedAt;
        // The next frame, loaded ahead with its stored picture or, when it is drawn, its picture
        // read while the current page draws; null when none is ahead.
        int aheadId = -1;
        FrameSave aheadFrame;
        byte[] aheadStored;
        Texture2D aheadPicture;
        // Loaded by Prepare and held, so that the first page's loads find them loaded.
        readonly List<Object> preparedAssets = new List<Object>();
        readonly PictureReadAhead readAhead = new PictureReadAhead();
        // The picture on pictureTexture, destroyed only when the creator read it itself.
        readonly ShownFramePicture shownPicture = new ShownFramePicture();
        // The page read back into captureTexture and not yet encoded: its frame id and index.
        int pendingFrameId = -1;
        int pendingIndex;
        // What the pending page's addition needs, for the steps that finish it.
        PdfDocument pendingDocument;
        List<int> pendingIds;
        int addedPictures;

        static DefaultLogWrapper Log { get { return AppExportLog.Log; } }

        // ---- Files ------------------------------------------------------------------------------

        public string OutputFolder { get { return MovieManager.GetOutputFolder(movie.Id); } }

        public string WriteImagePath { get { return string.Format(PdfExportTexts.PathFormat, OutputFolder, PdfExportTexts.PictureFileName); } }

        public string GetFileName(bool temporary) { return FileName(movie.Id, temporary); }

        public string GetFilePath(bool temporary) { return string.Format(PdfExportTexts.PathFormat, OutputFolder, GetFileName(temporary)); }

        public static string GetPDFExportPath(int movieId)
        {
            return string.Format(PdfExportTexts.PathFormat, MovieManager.GetOutputFolder(movieId), FileName(movieId, false));
        }

        static string FileName(int movieId, bool temporary)
        {
            return string.Format(temporary ? PdfExportTexts.TemporaryNameFormat : PdfExportTexts.FinalNameFormat, MovieManager.GetMovieTitleForFilename(movieId));
        }

        // ---- Export -----------------------------------------------------------------------------

        public void Create(MovieSave exported, EImageDistribution layout)
        {
            if (movie != exported)
                Unprepare();
            movie = exported;
            DeleteTemporaryPDF();
            Initialize();
            StartCoroutine(GuardedRoutine.Run(CreatePDF(layout), Crashed));
        }

        // The export's first loads, made while the user picks the layout instead of after the
        // tap: the capture and the render target, the first frame with its picture (loaded ahead
        // as the page before it would have loaded it), a picture texture with its storage for the
        // first picture read from a file (the first page's may be packaged, which is never
        // recycled), and the movie's filter overlay. Create takes what is still of its movie (the
        // first frame only when it is still the first); CancelRender and the screen's end drop
        // the rest. Nothing here is needed: without it the export makes each of them itself.
        public void Prepare(MovieSave exported)
        {
            Unprepare();
            if (exported == null || renderTexture == null || !MovieManager.IsInstantiated || !FrameManager.IsInstantiated)
                return;
            movie = exported;
            Initialize();
            if (!renderTexture.IsCreated())
                renderTexture.Create();
            int width = captureTexture.width, height = captureTexture.height;
            LoadAhead(-1, MovieManager.Instance.GetValidFrameIdList(movie.Id), width, height);
            readAhead.Recycle(PictureReadAhead.NewPicture(width, height, true));
            Texture2D overlay = FilterEffectController.LoadTexture(((EFilterType)movie.Filter).Definition().Texture);
            if (overlay != null)
                preparedAssets.Add(overlay);
        }

        void Unprepare()
        {
            DropAhead();
            readAhead.DropSpare();
            preparedAssets.Clear();
        }

        // An exception while a frame is re-created or captured ends the export like a failed
        // write: the temporary files go and the screen hears -1.
        void Crashed(Exception e)
        {
            Log.ErrorFormat(PdfExportTexts.CrashedFormat, e);
            Fail(PdfExportTexts.PdfNotMade);
        }

        void Initialize()
        {
            if (pictureTexture != null && pictureTexture.material == null)
                pictureTexture.material = AdjustEffectController.NewMaterial();
            // The page shows each frame as the frame view and the movie do.
            if (frameLook == null)
                frameLook = new EditingFrameLook(pictureTexture);
            // Its pixels are only ever read back over whole: one already of the size is kept.
            if (captureTexture == null || captureTexture.width != renderTexture.width || captureTexture.height != renderTexture.height)
            {
                if (captureTexture != null)
                    Object.DestroyImmediate(captureTexture);
                // The capture is only read back and encoded, never drawn: no storage.
                captureTexture = PictureReadAhead.NewPicture(renderTexture.width, renderTexture.height, false);
            }
            showsTextCards = false;
            sceneStarted = false;
        }

        public void CancelRender()
        {
            StopAllCoroutines();
            pendingFrameId = -1;
            // Closed before its file goes: a removed file held open keeps its descriptor and
            // its blocks until the finaliser, one for each stopped export.
            if (pendingDocument != null)
                pendingDocument.Dispose();
            pendingDocument = null;
            Unprepare();
            if (movie == null)
                return;
            TryDelete(WriteImagePath);
            DeleteTemporaryPDF();
        }

        IEnumerator CreatePDF(EImageDistribution layout)
        {
            string title = ProjectManager.Instance.GetMovieTitle(movie.Id);
            string author = ProjectManager.Instance.GetMovieAuthor(movie.Id, false);
            PdfDocument document = Open(title, author, layout);
            if (document == null)
                yield break;
            int width = captureTexture.width, height = captureTexture.height;
            List<int> ids = MovieManager.Instance.GetValidFrameIdList(movie.Id);
            pendingDocument = document;
            pendingIds = ids;
            pendingFrameId = -1;
            addedPictures = 0;
            displayedAt = Time.realtimeSinceStartup;
            for (int i = 0; i < ids.Count; ++i)
            {
                // The page before is read back: its picture's texture takes the next picture.
                if (currentFrame != null)
                    readAhead.Recycle(shownPicture.Detach(pictureTexture));
                byte[] stored;
                Texture2D picture;
                TakeAhead(ids[i], width, height, out currentFrame, out stored, out picture);
                // The next frame's picture decodes while this page is drawn.
                LoadAhead(i, ids, width, height);
                if (currentFrame == null)
                    continue;
                if (stored == null)
                {
                    yield return LoadVideoFrame(currentFrame, picture, i);
                    if (pendingFrameId < 0)
                        yield break;
                }
                else
                {
                    // The page before it goes first.
                    if (!AddPending())
                        yield break;
                    CountPicture();
                    FrameManager.Instance.SelectFrame(currentFrame.Id);
                    if (!AddPicture(document, stored, width, height))
                        yield break;
                    Added(currentFrame.Id, i, ids.Count);
                }
                if (Time.realtimeSinceStartup - displayedAt >= pageBudget)
                {
                    if (!AddPending())
                        yield break;
                    yield return null;
                    displayedAt = Time.realtimeSinceStartup;
                }
            }
            Unprepare();
            if (!AddPending())
                yield break;
            if (!Close(document))
                yield break;
            pendingDocument = null;
            // No picture passes through a file any more; one an older export left goes here.
            if (!TryDelete(WriteImagePath))
            {
                Fail(PdfExportTexts.PictureNotDeleted);
                yield break;
            }
            if (!OverwritePDFWithTempPDF())
            {
                Fail(PdfExportTexts.PdfNotMoved);
                yield break;
            }
            MovieManager.Instance.PDFRenderComplete(movie.Id);
            DispatchProgressUpdate(1f);
        }

        // Each step that writes answers false after it ended the export: an exception must not
        // leave the coroutine, or the screen would wait for a report that never comes.
        PdfDocument Open(string title, string author, EImageDistribution layout)
        {
            PdfDocument document = null;
            try
            {
                document = new PdfDocument(GetFilePath(true));
                document.Initialize(title, author, layout);
                return document;
            }
            catch (Exception e)
            {
                if (document != null)
                    document.Dispose();
                WriteFailed(GetFilePath(true), e);
                return null;
            }
        }

        // The stored JPEG when there is one, else the capture encoded once, straight into the
        // document.
        bool AddPicture(PdfDocument document, byte[] stored, int width, int height)
        {
            try
            {
                document.AddImage(stored ?? captureTexture.EncodeToJPG(PdfExportTexts.JpegQuality), width, height);
                return true;
            }
            catch (Exception e)
            {
                document.Dispose();
                WriteFailed(GetFilePath(true), e);
                return false;
            }
        }

        // Encodes the pending page once, straight into the document, and reports it; true when
        // nothing was pending. False after the export ended.
        bool AddPending()
        {
            if (pendingFrameId < 0)
                return true;
            int frameId = pendingFrameId;
            pendingFrameId = -1;
            if (!AddPicture(pendingDocument, null, captureTexture.width, captureTexture.height))
                return false;
            Added(frameId, pendingIndex, pendingIds.Count);
            return true;
        }

        void Added(int frameId, int index, int count)
        {
            Log.InfoFormat(PdfExportTexts.PictureAddedFormat, movie.Id, addedPictures++, frameId);
            DispatchProgressUpdate((float)(index + 1) / (count + 1));
        }

        // The frame of `id` with its stored picture (null when it must be drawn) and, when it is
        // drawn, its picture: the ones loaded ahead when they are of this id, else loaded now.
        void TakeAhead(int id, int width, int height, out FrameSave frame, out byte[] stored, out Texture2D picture)
        {
            if (aheadId == id)
            {
                frame = aheadFrame;
                stored = aheadStored != null && readAhead.Decodes(StoredPicturePath(frame)) ? aheadStored : null;
                picture = aheadPicture ?? (aheadStored == null && frame != null ? readAhead.Take(FrameManager.Instance.GetPicturePath(frame)) : null);
                aheadId = -1;
                aheadFrame = null;
                aheadStored = null;
                aheadPicture = null;
                return;
            }
            DropAhead();
            frame = FrameManager.Instance.LoadFrameById(id);
            stored = frame == null ? null : StoredPicture(frame, width, height);
            if (stored != null)
            {
                readAhead.Start(StoredPicturePath(frame));
                if (!readAhead.Decodes(StoredPicturePath(frame)))
                    stored = null;
            }
            picture = null;
        }

        // Loads the frame after `index` ahead and starts decoding its picture: a stored one goes
        // in only when it decodes, a drawn one is shown from the decoded pixels (a packaged one
        // is taken at once).
        void LoadAhead(int index, List<int> ids, int width, int height)
        {
            DropAhead();
            if (index + 1 >= ids.Count)
                return;
            aheadId = ids[index + 1];
            aheadFrame = FrameManager.Instance.LoadFrameById(aheadId);
            if (aheadFrame == null)
                return;
            aheadStored = StoredPicture(aheadFrame, width, height);
            if (aheadStored != null)
            {
                readAhead.Start(StoredPicturePath(aheadFrame));
                return;
            }
            Texture2D packaged = null;
            if (FrameManager.LoadTextureFromPackage(aheadFrame.ImagePath, texture => packaged = texture))
                aheadPicture = packaged;
            else
                readAhead.Start(FrameManager.Instance.GetPicturePath(aheadFrame));
        }

        // A picture read ahead is released as the frame's own assets are.
        void DropAhead()
        {
            readAhead.Wait();
            if (aheadPicture != null && aheadFrame != null && aheadFrame.IsLocalImage)
                Object.DestroyImmediate(aheadPicture);
            aheadId = -1;
            aheadFrame = null;
            aheadStored = null;
            aheadPicture = null;
        }

        // The bytes of the frame's own picture file when the page would show that picture as it
        // is: drawn whole at its own size into the capture, with nothing over or on it; null when
        // the frame must be re-created. The file must be a colour JPEG of 8-bit samples (what the
        // document declares for every picture) without an EXIF turn, which a PDF reader would not
        // apply. Its header alone does not say that its body decodes: the caller has it decoded
        // too (on the read-ahead's thread) and draws the page, with the placeholder a drawn page
        // shows for such a file, when it does not.
        byte[] StoredPicture(FrameSave frame, int width, int height)
        {
            bool plain = frame.IsLocalImage && !frame.HasCredits && !frame.HasAdjustments && (frame.TextList == null || frame.TextList.Count == 0)
                         && AbstractVideoEncodingManager.FilterIdFor(movie, frame) == 0;
            if (!plain)
                return null;
            string path = StoredPicturePath(frame);
            byte[] bytes;
            try
            {
                bytes = File.ReadAllBytes(path);
            }
            catch (Exception)
            {
                // Re-created, the frame shows what the picture loader makes of a missing file.
                return null;
            }
            JpegInfo header = ExifReader.ReadHeader(bytes, path);
            bool asDrawn = header.IsValid && header.IsColor && header.Precision == 8 && header.Width == width && header.Height == height && header.Orientation <= 1;
            return asDrawn ? bytes : null;
        }

        string StoredPicturePath(FrameSave frame)
        {
            return FrameManager.GetFilePath(movie.Id, frame.Id, false, FrameManager.Instance.HasFrameToReplace(frame.Id));
        }

        void CountPicture()
        {
            if (frameNumberLabel != null)
                frameNumberLabel.text = (renderedFrameCount + 1).ToString();
            renderedFrameCount++;
        }

        bool Close(PdfDocument document)
        {
            try
            {
                document.FinalizeAndClose();
                return true;
            }
            catch (Exception e)
            {
                document.Dispose();
                WriteFailed(GetFilePath(true), e);
                return false;
            }
        }

        void WriteFailed(string what, Exception e)
        {
            Log.ErrorFormat(PdfExportTexts.WriteFailedFormat, what, e.Message);
            Fail(PdfExportTexts.PdfNotWritten);
        }

        void Fail(string message)
        {
            CancelRender();
            progressMessage = message;
            DispatchProgressUpdate(-1f);
        }

        // Dresses and draws the frame's page, `picture` its picture when it was read ahead. On
        // return the page is read back and pending (pendingFrameId), or the export has ended.
        IEnumerator LoadVideoFrame(FrameSave frame, Texture2D picture, int index)
        {
            if (frameNumberLabel != null)
                frameNumberLabel.text = (renderedFrameCount + 1).ToString();
            // Read from its file at once: a web request would cost a displayed frame.
            ShowPicture(frame, picture != null ? picture : FrameManager.Instance.ReadFrameTexture(frame));
            bool hasTextCards = frame.TextList != null && frame.TextList.Count > 0;
            bool settle = hasTextCards || showsTextCards || !sceneStarted;
            showsTextCards = hasTextCards;
            sceneStarted = true;
            if (settle && !AddPending())
                yield break;
            frameLook.ClearAllTextFields();
            if (textFieldParent != null)
                frameLook.LoadFrameTextFields(frame.Id, textFieldParent);
            if (settle)
                yield return null;
            // Dressed in the steps of AbstractVideoEncodingManager.LoadShaderEffect, between this
            // page's own waits; the two exporters share no base to hold them.
            frameLook.RefreshAll();
            if (frame.HasCredits)
                SetCreditsContent(frame.CreditLines);
            frameLook.ApplyFilter(AbstractVideoEncodingManager.FilterIdFor(movie, frame), filterTexture, filterOverlayTexture);
            if (pictureTexture != null)
                frameLook.SetAdjustments(pictureTexture.material, frame.Brightness, frame.Contrast, frame.Hue, frame.Saturation);
            SkipCoveredPicture();
            if (framePanel != null)
                framePanel.RebuildAllDrawCalls();
            if (settle)
            {
                // Both displayed frames are needed: without either, the capture misses the
                // cards (they fill the panel's geometry a frame after they started).
                yield return null;
                yield return new WaitForEndOfFrame();
                displayedAt = Time.realtimeSinceStartup;
            }
            else
            {
                // A texture widget given a new texture or material leaves its panel until its
                // own next update: it joins again now, and the panels fill before the draw.
                RejoinPanels();
                UIPanel.UpdateAllNow();
            }
            Render();
            // While it draws: the page before it.
            if (!AddPending())
                yield break;
            ReadBack();
            FrameManager.Instance.SelectFrame(frame.Id);
            pendingFrameId = frame.Id;
            pendingIndex = index;
        }

        // The filter layer draws the picture again, adjusted, over the whole picture layer. When
        // both are opaque (a picture without alpha, opaque widgets and panel, a movie shader,
        // which keeps the picture's alpha, and no clipping, which would soften the edges), the
        // layer under it cannot show through: it is left out of the draw (alpha 0), and llvmpipe
        // fills one whole frame less per page for the same pixels. Otherwise it is drawn.
        void SkipCoveredPicture()
        {
            if (pictureTexture == null)
                return;
            bool covered = filterTexture != null && filterTexture.enabled && filterTexture.gameObject.activeInHierarchy
                           && pictureTexture.mainTexture != null && filterTexture.mainTexture == pictureTexture.mainTexture
                           && pictureTexture.mainTexture is Texture2D && ((Texture2D)pictureTexture.mainTexture).format == TextureFormat.RGB24
                           && filterTexture.color.a >= 1f && filterTexture.depth > pictureTexture.depth
                           && filterTexture.width == pictureTexture.width && filterTexture.height == pictureTexture.height
                           && filterTexture.transform.localPosition == pictureTexture.transform.localPosition
                           && filterTexture.transform.parent == pictureTexture.transform.parent
                           && filterTexture.pivot == pictureTexture.pivot
                           && framePanel != null && framePanel.alpha >= 1f && framePanel.clipping == UIPanel.Clipping.NoClipping
                           && KeepsAlpha(filterTexture.material);
            if (!covered && pictureAlpha < 0f)
                return;
            if (pictureAlpha < 0f)
                pictureAlpha = pictureTexture.alpha;
            pictureTexture.alpha = covered ? 0f : pictureAlpha;
        }

        // The movie's own shaders: the picture's alpha times the widget's, blended over.
        static bool KeepsAlpha(Material material)
        {
            if (material == null || material.shader == null)
                return false;
            string name = material.shader.name;
            return name == EditTexts.AdjustShader || name.StartsWith(PdfExportTexts.MovieFilterShaderPrefix, StringComparison.Ordinal);
        }

        void RejoinPanels()
        {
            foreach (UITexture widget in new[] { pictureTexture, filterTexture, filterOverlayTexture })
                if (widget != null)
                    widget.CreatePanel();
        }

        void ShowPicture(FrameSave frame, Texture2D texture) { shownPicture.Show(pictureTexture, frame, texture, true); }

        // The render goes to the driver at once; ReadBack waits for it.
        void Render()
        {
            RenderTexture previous = RenderTexture.active;
            RenderTexture.active = renderTexture;
            renderCamera.Render();
            GL.Flush();
            RenderTexture.active = previous;
        }

        void ReadBack()
        {
            RenderTexture previous = RenderTexture.active;
            RenderTexture.active = renderTexture;
            // Only the capture's bytes are used (encoded, never drawn): no upload back.
            captureTexture.ReadPixels(new Rect(0, 0, renderTexture.width, renderTexture.height), 0, 0);
            RenderTexture.active = previous;
            renderedFrameCount++;
        }

        public void DispatchProgressUpdate(float progress)
        {
            Log.Debug(PdfExportTexts.ProgressPrefix + progress);
            FunctionUtil.SafeInvoke(ProgressUpdated, progress, progressMessage);
        }

        public void SetCreditsContent(List<string> lines)
        {
            if (creditsHeaderLabel != null)
                creditsHeaderLabel.text = lines.Count > 0 ? lines[0] : string.Empty;
            if (creditsBodyLabel != null)
                creditsBodyLabel.text = string.Join(Environment.NewLine, lines.GetRange(Math.Min(1, lines.Count), Math.Max(0, lines.Count - 1)).ToArray());
        }

        // The picture read for the frame goes. A page made from its stored file shows none of its
        // own: the widget still shows the page before it, which may be a packaged picture.
        public void DestroyFrameAssets(FrameSave frame) { shownPicture.Release(pictureTexture, true); }

        public void DeleteTemporaryPDF()
        {
            if (movie != null)
                TryDelete(GetFilePath(true));
        }

        // One rename: the older PDF stays whole until the new one replaces it.
        public bool OverwritePDFWithTempPDF()
        {
            string temporary = GetFilePath(true);
            if (!File.Exists(temporary))
                return true;
            try
            {
                TolvarTools.SafeFile.MoveAside(temporary, GetFilePath(false));
                return true;
            }
            catch (Exception e)
            {
                Log.ErrorFormat(PdfExportTexts.MoveFailedFormat, temporary, GetFilePath(false), e.Message);
                return false;
            }
        }

        static bool TryDelete(string path)
        {
            try
            {
                if (File.Exists(path))
                    File.Delete(path);
                return true;
            }
            catch (Exception)
            {
                return false;
            }
        }

        // ---- The offer ----------------------------------------------------------------------

        // The swipe gate before the PDF leaves for the documents folder.
        public static void ShowPDFInteraction(int movieId, float x, float y)
        {
            PopupData popup = StandardPopups.Gate(null, NoAction, () => NativeInteractionManager.ShowPDFInteractionMenu(GetPDFExportPath(movieId), x, y));
            popup.Description = Localization.Get(PdfExportTexts.OfferTextKey);
            PopupManager.Instance.ShowPopup(popup);
        }

        static void NoAction() { }

        protected new void OnDestroy()
        {
            CancelRender();
            if (frameLook != null)
                frameLook.Reset();
            WidgetMaterials.Destroy(pictureTexture, true);
            WidgetMaterials.Destroy(filterTexture, true);
            DestroyFrameAssets(currentFrame);
            currentFrame = null;
            if (captureTexture != null)
                Object.DestroyImmediate(captureTexture);
            captureTexture = null;
            base.OnDestroy();
        }
    }
}
