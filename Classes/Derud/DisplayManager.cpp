/*
 * Keeps one connection per registered screen and moves frames through it: the view's layer and the
 * screen's scale give a size, recreateSurface fits the surface record to it, startFrameRendering
 * opens a frame and present shows it. The record's api field picks the Metal or GLES functions.
 * Screen notifications change the list of connections first and tell the engine afterwards. The
 * plain functions at the end take a screen handle and may build that screen's window, view and
 * surface while answering, so even a size query can have side effects. A new resolution waits
 * until present has shown the current frame.
 */
#include "Classes/Derud/DisplayManager.h"

#include <cmath>
#include <cstring>

#include "Classes/Derud/DerudDisplaySurfaceGLES.h"
#include "Classes/Derud/DerudSurfaceFunctions.h"
#include "Classes/Derud/MetalHelper.h"
#include "Classes/DerudAppController.h"
#include "Classes/UI/DerudView.h"
#include "Host/Assert/HostAssert.h"
#include "Host/GLContext/GLContext.h"
#include "Host/NotificationCenter/NotificationCenter.h"
#include "Host/UI/Screen.h"
#include "Host/UI/Window.h"
#include "PlatformDependent/iPhonePlayer/ContextGLES.h"
#include "PlatformDependent/iPhonePlayer/DerudGLContexts.h"

namespace
{
// Made by Initialize or by the first Instance call. The plain functions below only read it, so
// before that they answer with zeros and nulls instead of creating a manager.
DisplayManager* s_Instance = nullptr;

// Takes a record apart by its api field, which therefore has to be set before the record is stored
// in a connection. The cast also gives delete the type that was allocated.
void DestroySurface(DerudDisplaySurfaceBase* base)
{
    if (!base)
        return;
    if (base->api == apiMetal)
    {
        DerudDisplaySurfaceMTL* s = static_cast<DerudDisplaySurfaceMTL*>(base);
        // The frame ends first, so a drawable still held goes back to the layer before the
        // textures and buffers are torn down.
        EndFrameRenderingMTL(s);
        DestroySystemRenderingSurfaceMTL(s);
        DestroyRenderingSurfaceMTL(s);
        DestroySharedDepthbufferMTL(s);
        DestroyDerudRenderBuffersMTL(s);
        delete s;  // releases the device, queue and layer references
    }
    else
    {
        DerudDisplaySurfaceGLES* s = static_cast<DerudDisplaySurfaceGLES*>(base);
        DestroySystemRenderingSurfaceGLES(s);
        DestroyRenderingSurfaceGLES(s);
        DestroySharedDepthbufferGLES(s);
        DestroyDerudRenderBuffersGLES(s);
        // The context goes last because the framebuffers and buffers deleted above live in it.
        // Without a backend there is nothing to hand it to, and only the record is freed.
        if (s->context)
            if (GLContextBackend* backend = GetGLContextBackend())
                backend->DestroyContext(s->context);
        delete s;
    }
}
}

// Pixels per point of a screen. A null screen or a scale that is not a number counts as 1, so
// sizes multiplied by the result stay usable.
float DerudScreenScaleFactor(host::Screen* screen)
{
    if (!screen)
        return 1.0f;
    const float scale = screen->GetNativeScale();
    return std::isnan(scale) ? 1.0f : scale;
}

// ---- DisplayConnection ----

DisplayConnection::DisplayConnection(host::Screen* screen) : m_Screen(screen)
{
    if (screen)
    {
        // The preferred mode is chosen before the size is read, otherwise m_ScreenSize would hold
        // the size of the mode that was active earlier.
        screen->SetCurrentModeToPreferred();
        screen->SetOverscanCompensation(2);
        m_ScreenSize = screen->GetCurrentModeSize();
    }
}

DisplayConnection::~DisplayConnection()
{
    // The record holds plain pointers to the view's layer and the Metal layer. Destroying it in
    // the body keeps both alive until it is gone, since the owning members are released only after
    // the body ends.
    DestroySurface(m_Surface);
    m_Surface = nullptr;
}

DerudDisplaySurfaceMTL* DisplayConnection::surfaceMTL() const
{
    // A missing surface passes the check and comes back as null; only a record of the other API
    // stops the program, because the cast below would misread its fields.
    if (m_Surface && m_Surface->api != apiMetal)
        HostStopOnAssertion("_surface->api == apiMetal", __FILE__, __LINE__);
    return static_cast<DerudDisplaySurfaceMTL*>(m_Surface);
}

DerudDisplaySurfaceGLES* DisplayConnection::surfaceGLES() const
{
    if (m_Surface && m_Surface->api == apiMetal)
        HostStopOnAssertion("_surface->api != apiMetal", __FILE__, __LINE__);
    return static_cast<DerudDisplaySurfaceGLES*>(m_Surface);
}

void DisplayConnection::createWithWindow(host::Window* window, host::View* view)
{
    m_Window = window;
    m_View = view;
    if (view)
    {
        // Points are rounded before scaling, so the pixel size is a whole number of points times
        // the scale: a width of 375.4 at scale 2 gives 750, not 750.8. This replaces the mode size
        // taken in the constructor.
        const host::Rect bounds = view->GetLayer()->GetBounds();
        const float scale = view->GetContentScaleFactor();
        m_ScreenSize = host::Size{std::round(bounds.size.width) * scale, std::round(bounds.size.height) * scale};
    }
}

void DisplayConnection::createView(bool useForRendering, bool showRightAway)
{
    if (m_Screen == host::ScreenList::Get().MainScreen())
    {
        HostReportAssertion("DisplayConnection for mainScreen should be created with createWithWindow:andView:", __FILE__, __LINE__);
        return;
    }
    // A connection that already has a view keeps it, which makes repeated calls harmless and
    // leaves pointers to the view valid.
    if (m_View)
        return;
    const host::Rect bounds = m_Screen->GetBounds();
    m_OwnWindow = std::make_unique<host::Window>(bounds);
    m_OwnWindow->SetScreen(m_Screen);
    if (useForRendering)
        m_OwnView = std::make_unique<DerudRenderingView>(bounds);
    else
        m_OwnView = std::make_unique<host::View>(bounds);
    m_OwnView->SetContentScaleFactor(DerudScreenScaleFactor(m_Screen));
    // The connection's plain pointers now refer to the window and view it owns itself, so the rest
    // of the class treats the main and external screens alike.
    createWithWindow(m_OwnWindow.get(), m_OwnView.get());
    if (showRightAway)
    {
        m_OwnWindow->AddSubview(m_OwnView.get());
        // Shown but not made key: the key window takes the keyboard, sheets and web pages, and
        // an external screen has no touch to answer them with.
        m_OwnWindow->SetHidden(false);
    }
}

void DisplayConnection::shouldShowWindow(bool show)
{
    if (!m_Window)
        return;
    m_Window->SetHidden(!show);
    // Hiding also detaches the window from its screen; showing attaches it again.
    m_Window->SetScreen(show ? m_Screen : nullptr);
}

void DisplayConnection::initRendering()
{
    // The surface is created once per connection, so later calls cost nothing. The record starts
    // without buffers, which recreateSurface makes.
    if (m_Surface)
        return;
    const int api = DerudSelectedRenderingAPI();
    if (api == apiMetal)
    {
        DerudAppController* app = GetAppController();
        MTLDevice* device = app ? app->metalDevice() : nullptr;
        // Without a device m_Surface stays null, so the next call tries again and recreateSurface
        // returns without doing anything.
        if (!device)
            return;
        const host::Rect bounds = m_View ? m_View->GetLayer()->GetBounds() : host::Rect();
        const float scale = m_View ? m_View->GetContentScaleFactor() : 1.0f;
        m_MetalLayer = std::make_unique<DerudMetalLayer>((unsigned)(bounds.size.width * scale), (unsigned)(bounds.size.height * scale));
        DerudDisplaySurfaceMTL* s = new DerudDisplaySurfaceMTL();
        s->layer = m_View ? m_View->GetLayer() : nullptr;
        s->metalLayer = m_MetalLayer.get();
        s->device = Ref<MTLDevice>(device);
        s->commandQueue = device->newCommandQueue();
        s->api = api;
        m_Surface = s;
        return;
    }
    DerudDisplaySurfaceGLES* s = new DerudDisplaySurfaceGLES();
    // Clears the record before any field is set; moved further down, it would wipe the layer,
    // context and api. The zero systemFramebuffer left here is what makes the first
    // recreateSurface build the system surface.
    std::memset(static_cast<void*>(s), 0, sizeof(*s));
    s->layer = m_View ? m_View->GetLayer() : nullptr;
    s->context = DerudCreateContextEAGL(static_cast<HostGLContext*>(DerudGetDataContextGLES()), api);
    s->api = api;
    m_Surface = s;
}

void DisplayConnection::recreateSurface(RenderingSurfaceParams p)
{
    initRendering();
    DerudDisplaySurfaceBase* s = m_Surface;
    if (!s)
        return;
    const float scale = DerudScreenScaleFactor(m_Screen);
    if (s->layer)
    {
        const host::Rect bounds = s->layer->GetBounds();
        m_ScreenSize = host::Size{bounds.size.width * scale, bounds.size.height * scale};
    }
    // All the comparisons read the record's old values, so they have to come before the
    // assignments below, which would make old and new look equal.
    const bool systemChanged = m_ScreenSize.width != (float)s->systemWidth || m_ScreenSize.height != (float)s->systemHeight;
    // A positive request is compared with the current target, while zero or less means following
    // the system size. With a 1920x1080 system and a 1280x720 target, asking for 1280x720 again
    // changes nothing, but asking for -1x-1 finds 1280 against 1920 and rebuilds at 1920x1080.
    const bool sizeChanged = systemChanged || (p.renderWidth > 0 && s->targetWidth != (unsigned)p.renderWidth) ||
                             (p.renderHeight > 0 && s->targetHeight != (unsigned)p.renderHeight) ||
                             (p.renderWidth <= 0 && s->targetWidth != s->systemWidth) ||
                             (p.renderHeight <= 0 && s->targetHeight != s->systemHeight);
    // Without multisampling support the requested count is ignored here and stored as 0, so asking
    // for 4 samples does not cause a rebuild on every call.
    const bool samplesChanged = _supportsMSAA && s->sampleCount != p.sampleCount;
    // Colour and depth must agree in size and sample count, so those changes rebuild both. The
    // texture cache flag touches only the colour side and the depth flag only the depth side.
    const bool recreateRendering = sizeChanged || samplesChanged || s->useTextureCache != (p.useTextureCache != 0);
    const bool recreateDepth = sizeChanged || samplesChanged || s->noDepthAndStencil != (p.noDepthAndStencil != 0);

    s->noDepthAndStencil = p.noDepthAndStencil != 0;
    s->systemWidth = (unsigned)m_ScreenSize.width;
    s->systemHeight = (unsigned)m_ScreenSize.height;
    s->targetWidth = p.renderWidth > 0 ? (unsigned)p.renderWidth : s->systemWidth;
    s->targetHeight = p.renderHeight > 0 ? (unsigned)p.renderHeight : s->systemHeight;
    s->sampleCount = _supportsMSAA ? p.sampleCount : 0;
    s->useTextureCache = p.useTextureCache != 0;
    s->srgb = p.srgb != 0;

    if (s->api == apiMetal)
    {
        // Between frames there is no drawable texture: the system surface counts as missing, so
        // every recreation reconfigures the layer and remakes the engine surfaces.
        DerudDisplaySurfaceMTL* m = static_cast<DerudDisplaySurfaceMTL*>(s);
        if (systemChanged || !m->systemColorTexture)
            CreateSystemRenderingSurfaceMTL(m);
        if (recreateRendering)
            CreateRenderingSurfaceMTL(m);
        if (recreateDepth)
            CreateSharedDepthbufferMTL(m);
        CreateDerudRenderBuffersMTL(m);
        return;
    }
    DerudDisplaySurfaceGLES* g = static_cast<DerudDisplaySurfaceGLES*>(s);
    // A framebuffer name of 0 means the system surface was never made, so it is created even when
    // the size has not changed.
    const bool recreateSystem = systemChanged || g->systemFramebuffer == 0;
    if (recreateSystem)
        CreateSystemRenderingSurfaceGLES(g);
    if (recreateRendering)
        CreateRenderingSurfaceGLES(g);
    if (recreateDepth)
        CreateSharedDepthbufferGLES(g);
    // Also after a depth-only change: the engine's depth surface must not keep the name of the
    // depth buffer just deleted (or miss the one just made).
    if (recreateSystem || recreateRendering || recreateDepth)
        CreateDerudRenderBuffersGLES(g);
}

void DisplayConnection::requestRenderingResolution(host::Size size)
{
    // Only notes the wish; present applies it after the frame, so buffers are not replaced while
    // they are being drawn into. A second request before then replaces the first.
    m_RequestedRenderingSize = size;
    m_NeedRecreateSurface = true;
}

void DisplayConnection::present()
{
    if (!m_Surface)
        return;
    bool textureCache = false;
    if (m_Surface->api == apiMetal)
    {
        // The drawable is presented before the frame end gives it back to the layer (released
        // first, nothing would ever be presented).
        DerudDisplaySurfaceMTL* m = surfaceMTL();
        PreparePresentMTL(m);
        PresentMTL(m);
        EndFrameRenderingMTL(m);
        textureCache = m->textureCache != nullptr;
    }
    else
    {
        DerudDisplaySurfaceGLES* g = surfaceGLES();
        PreparePresentGLES(g);
        PresentGLES(g);
        textureCache = g->textureCache != nullptr;
    }
    DerudDisplaySurfaceBase* s = m_Surface;
    if (m_NeedRecreateSurface)
    {
        // Only the size changes; samples, colour space and depth choice are carried over from the
        // record.
        recreateSurface(RenderingSurfaceParams{s->sampleCount, (int)m_RequestedRenderingSize.width, (int)m_RequestedRenderingSize.height,
                                               s->srgb, s->noDepthAndStencil, textureCache});
        m_NeedRecreateSurface = false;
        // Stores the size really in use: a request of -1x-1 on a 1920x1080 system ends up here as
        // 1920x1080.
        m_RequestedRenderingSize = host::Size{(float)s->targetWidth, (float)s->targetHeight};
    }
}

// ---- DisplayManager ----

DisplayManager::DisplayManager()
{
    host::NotificationCenter& center = host::NotificationCenter::Default();
    center.AddObserver(this, host::kScreenDidConnectNotification, nullptr, [this](const host::Notification& n) {
        screenDidConnect(static_cast<host::Screen*>(const_cast<void*>(n.object)));
    });
    center.AddObserver(this, host::kScreenDidDisconnectNotification, nullptr, [this](const host::Notification& n) {
        screenDidDisconnect(static_cast<host::Screen*>(const_cast<void*>(n.object)));
    });
    for (host::Screen* screen : host::ScreenList::Get().Screens())
        registerScreen(screen);
    // Looked up after the loop, because display only finds screens that are already registered.
    m_MainDisplay = display(host::ScreenList::Get().MainScreen());
}

// The observers capture this, so they must be removed before the object goes away, or a later
// screen notification would call into freed memory.
DisplayManager::~DisplayManager() { host::NotificationCenter::Default().RemoveObserver(this); }

void DisplayManager::Initialize()
{
    if (s_Instance)
    {
        HostReportAssertion("[DisplayManager Initialize] called after creating handler", __FILE__, __LINE__);
        return;
    }
    s_Instance = new DisplayManager();
}

DisplayManager& DisplayManager::Instance()
{
    if (!s_Instance)
        s_Instance = new DisplayManager();
    return *s_Instance;
}

DisplayManager* DisplayManager::InstanceIfExists() { return s_Instance; }

void DisplayManager::Destroy()
{
    delete s_Instance;
    s_Instance = nullptr;
}

void DisplayManager::registerScreen(host::Screen* screen)
{
    for (Entry& e : m_Connections)
        if (e.screen == screen)
        {
            // Noted before the replacement, which destroys the old connection and would leave
            // m_MainDisplay pointing at it.
            const bool wasMain = m_MainDisplay == e.connection.get();
            e.connection = std::make_unique<DisplayConnection>(screen);
            if (wasMain)
                m_MainDisplay = e.connection.get();
            return;
        }
    m_Connections.push_back(Entry{screen, std::make_unique<DisplayConnection>(screen)});
}

// The engine hands screens back as plain handles; one that names no screen is a caller's fault.
// A null handle (the script's display before the first list) simply finds nothing.
DisplayConnection* DisplayManager::display(const void* screen) const
{
    if (screen && !host::ScreenList::Get().IsScreen(screen))
        HostReportAssertion("DisplayManager allows only UIScreen as subscript", __FILE__, __LINE__);
    for (const Entry& e : m_Connections)
        if (e.screen == screen)
            return e.connection.get();
    return nullptr;
}

std::vector<host::Screen*> DisplayManager::screens() const
{
    std::vector<host::Screen*> out;
    for (const Entry& e : m_Connections)
        out.push_back(e.screen);
    return out;
}

void DisplayManager::startFrameRendering()
{
    // Connections without a surface are skipped by the enumeration, so the block can read the api
    // without a null check.
    enumerateDisplaysWithBlock([](DisplayConnection& c) {
        if (c.surface()->api == apiMetal)
            StartFrameRenderingMTL(c.surfaceMTL());
        else
            StartFrameRenderingGLES(c.surfaceGLES());
    });
}

void DisplayManager::endFrameRendering()
{
    // A Metal display's frame ends after its present (DisplayConnection::present).
    enumerateDisplaysWithBlock([](DisplayConnection& c) {
        if (c.surface()->api != apiMetal)
            EndFrameRenderingGLES(c.surfaceGLES());
    });
}

void DisplayManager::present()
{
    enumerateDisplaysWithBlock([](DisplayConnection& c) { c.present(); });
}

void DisplayManager::updateDisplayListInDerud() { DerudUpdateDisplayList(); }

void DisplayManager::screenDidConnect(host::Screen* screen)
{
    registerScreen(screen);
    updateDisplayListInDerud();
}

void DisplayManager::screenDidDisconnect(host::Screen* screen)
{
    for (auto it = m_Connections.begin(); it != m_Connections.end(); ++it)
    {
        if (it->screen != screen)
            continue;
        // The engine is told to stop using these buffers while the record still exists; erasing
        // the connection destroys it.
        if (DerudDisplaySurfaceBase* s = it->connection->surface())
            DerudDisableRenderBuffers(s->engineColorBuffer, s->engineDepthBuffer);
        if (m_MainDisplay == it->connection.get())
            m_MainDisplay = nullptr;
        m_Connections.erase(it);
        // The erase invalidates the iterator, so the loop has to end here. A screen has at most
        // one entry, as registerScreen replaces duplicates.
        break;
    }
    updateDisplayListInDerud();
}

// ---- plain functions ----

namespace
{
// Set-up on demand: window and view, then a surface at the system size.
DisplayConnection* EnsureDisplayIsInited(void* display)
{
    if (!s_Instance)
        return nullptr;
    DisplayConnection* c = s_Instance->display(display);
    if (!c)
        return nullptr;
    if (!c->view())
        c->createView(true);
    // On Metal the system buffer exists from the surface's set-up on (its drawable comes and goes
    // with each frame), so a layer is enough.
    if (DerudDisplaySurfaceBase* surface = c->surface())
    {
        const bool hasSystemBuffer = surface->api == apiMetal ? surface->layer != nullptr
                                                              : static_cast<DerudDisplaySurfaceGLES*>(surface)->systemFramebuffer != 0;
        if (hasSystemBuffer)
            return c;
    }
    // No multisampling and -1 for both sides, so the target takes the system size.
    c->recreateSurface(RenderingSurfaceParams{0, -1, -1, 0, DerudDisableDepthAndStencilBuffers(), 0});
    DisplayConnection* main = s_Instance->mainDisplay();
    DerudDisplaySurfaceBase* mainSurface = main ? main->surface() : nullptr;
    if (c->surface() && c->surface()->api == apiMetal)
    {
        // The frame in progress renders into a fresh drawable of the main display.
        if (mainSurface && mainSurface->api == apiMetal)
            StartFrameRenderingMTL(main->surfaceMTL());
        return c;
    }
    // Creating this display's surface may involve another context, so the main screen's is made
    // current again before its frame is restarted.
    DerudMakeCurrentContextEAGL(DerudGetMainScreenContextGLES());
    if (mainSurface)
        StartFrameRenderingGLES(main->surfaceGLES());
    return c;
}
}

int DerudDisplayManager_DisplayCount() { return s_Instance ? (int)s_Instance->displayCount() : 0; }

bool DerudDisplayManager_DisplayAvailable(void* display) { return s_Instance && s_Instance->displayAvailable(display); }

void DerudDisplayManager_DisplaySystemResolution(void* display, unsigned* width, unsigned* height)
{
    DisplayConnection* c = EnsureDisplayIsInited(display);
    DerudDisplaySurfaceBase* s = c ? c->surface() : nullptr;
    *width = s ? s->systemWidth : 0;
    *height = s ? s->systemHeight : 0;
}

void DerudDisplayManager_DisplayRenderingResolution(void* display, unsigned* width, unsigned* height)
{
    DisplayConnection* c = EnsureDisplayIsInited(display);
    DerudDisplaySurfaceBase* s = c ? c->surface() : nullptr;
    *width = s ? s->targetWidth : 0;
    *height = s ? s->targetHeight : 0;
}

void DerudDisplayManager_DisplayRenderingBuffers(void* display, RenderSurfaceBase** color, RenderSurfaceBase** depth)
{
    DisplayConnection* c = EnsureDisplayIsInited(display);
    DerudDisplaySurfaceBase* s = c ? c->surface() : nullptr;
    // Either pointer may be null when the caller wants just one buffer; the two resolution queries
    // above write through theirs unconditionally.
    if (color)
        *color = s ? s->engineColorBuffer : nullptr;
    if (depth)
        *depth = s ? s->engineDepthBuffer : nullptr;
}

void DerudDisplayManager_SetRenderingResolution(void* display, unsigned width, unsigned height)
{
    DisplayConnection* c = EnsureDisplayIsInited(display);
    if (!c)
        return;
    // The main display's request goes through the application-wide function, while other displays
    // keep it in their connection until their next present.
    if (c == s_Instance->mainDisplay())
        DerudRequestRenderingResolution(width, height);
    else
        c->requestRenderingResolution(host::Size{(float)width, (float)height});
}

void DerudDisplayManager_StartFrameRendering()
{
    if (s_Instance)
        s_Instance->startFrameRendering();
}
