#pragma once

#include <memory>
#include <vector>

#include "Classes/Derud/DerudDisplaySurface.h"

class DerudMetalLayer;
struct DerudDisplaySurfaceMTL;
#include "Host/UI/Geometry.h"

namespace host
{
class Screen;
class View;
class Window;
}

// One connected screen: its window, its rendering view and its surface record. The main
// screen's connection gets the controller's window and view; an external one makes its own the
// first time the engine asks about it.
//
// Main thread only.
class DisplayConnection
{
public:
    explicit DisplayConnection(host::Screen* screen);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    void createWithWindow(host::Window* window, host::View* view);
    void createView(bool useForRendering, bool showRightAway = true);
    void shouldShowWindow(bool show);
    void initRendering();
    void recreateSurface(RenderingSurfaceParams params);
    void requestRenderingResolution(host::Size size);
    void present();

    host::Screen* screen() const { return m_Screen; }
    host::Window* window() const { return m_Window; }
    host::View* view() const { return m_View; }
    host::Size screenSize() const { return m_ScreenSize; }
    DerudDisplaySurfaceBase* surface() const { return m_Surface; }
    DerudDisplaySurfaceGLES* surfaceGLES() const;
    DerudDisplaySurfaceMTL* surfaceMTL() const;
    bool needRecreateSurface() const { return m_NeedRecreateSurface; }
    host::Size requestedRenderingSize() const { return m_RequestedRenderingSize; }

private:
    DerudDisplaySurfaceBase* m_Surface = nullptr;
    host::Screen* m_Screen;
    host::Size m_ScreenSize;
    bool m_NeedRecreateSurface = false;
    host::Size m_RequestedRenderingSize{-1, -1};
    host::Window* m_Window = nullptr;
    host::View* m_View = nullptr;
    // Window and view made for an external screen (the main ones belong to the controller).
    std::unique_ptr<host::Window> m_OwnWindow;
    std::unique_ptr<host::View> m_OwnView;
    std::unique_ptr<DerudMetalLayer> m_MetalLayer;  // Metal only: the view's drawables
};

class DisplayManager
{
public:
    static void Initialize();
    static DisplayManager& Instance();
    static DisplayManager* InstanceIfExists();
    // Drops the instance and every connection (tests; the process never does).
    static void Destroy();

    DisplayConnection* mainDisplay() const { return m_MainDisplay; }
    unsigned displayCount() const { return (unsigned)m_Connections.size(); }
    void registerScreen(host::Screen* screen);
    DisplayConnection* display(const void* screen) const;
    bool displayAvailable(const void* screen) const { return display(screen) != nullptr; }
    template<typename F>
    void enumerateDisplaysWithBlock(F&& block)
    {
        for (auto& entry : m_Connections)
            if (entry.connection->surface())
                block(*entry.connection);
    }
    void startFrameRendering();
    void endFrameRendering();
    void present();
    void updateDisplayListInDerud();
    void screenDidConnect(host::Screen* screen);
    void screenDidDisconnect(host::Screen* screen);
    // The screens with a connection, in registration order.
    std::vector<host::Screen*> screens() const;

private:
    DisplayManager();
    ~DisplayManager();
    struct Entry
    {
        host::Screen* screen;
        std::unique_ptr<DisplayConnection> connection;
    };
    std::vector<Entry> m_Connections;
    DisplayConnection* m_MainDisplay = nullptr;
};

// The engine's display queries: the display is the screen as an untyped pointer. Queries of a
// screen without a connection answer zero sizes and null buffers.
int DerudDisplayManager_DisplayCount();
bool DerudDisplayManager_DisplayAvailable(void* display);
void DerudDisplayManager_DisplaySystemResolution(void* display, unsigned* width, unsigned* height);
void DerudDisplayManager_DisplayRenderingResolution(void* display, unsigned* width, unsigned* height);
void DerudDisplayManager_DisplayRenderingBuffers(void* display, RenderSurfaceBase** color, RenderSurfaceBase** depth);
void DerudDisplayManager_SetRenderingResolution(void* display, unsigned width, unsigned height);
void DerudDisplayManager_StartFrameRendering();
float DerudScreenScaleFactor(host::Screen* screen);
