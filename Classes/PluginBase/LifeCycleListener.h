#pragma once

#include "Host/NotificationCenter/NotificationCenter.h"

// Listeners of plug-ins: each says which of its operations it implements (the platform's
// "responds to"), and registration observes exactly those notifications, in table order, for
// any sender. Listeners are not owned: a view-controller listener unregisters before it goes; a
// lifecycle listener lives as long as the process (there is no unregistration).
//
// Main thread only.
class LifeCycleListener
{
public:
    enum Operation : unsigned
    {
        kDidFinishLaunching = 1u << 0,
        kDidBecomeActive = 1u << 1,
        kWillResignActive = 1u << 2,
        kDidEnterBackground = 1u << 3,
        kWillEnterForeground = 1u << 4,
        kWillTerminate = 1u << 5,
    };
    virtual ~LifeCycleListener() = default;
    virtual unsigned ImplementedLifeCycleOperations() const = 0;
    virtual void didFinishLaunching(const host::Notification&) {}
    virtual void didBecomeActive(const host::Notification&) {}
    virtual void willResignActive(const host::Notification&) {}
    virtual void didEnterBackground(const host::Notification&) {}
    virtual void willEnterForeground(const host::Notification&) {}
    virtual void willTerminate(const host::Notification&) {}
};

class DerudViewControllerListener
{
public:
    enum Operation : unsigned
    {
        kViewDidLayoutSubviews = 1u << 0,
        kViewDidDisappear = 1u << 1,
        kViewWillDisappear = 1u << 2,
        kViewDidAppear = 1u << 3,
        kViewWillAppear = 1u << 4,
        kInterfaceWillChangeOrientation = 1u << 5,
        kInterfaceDidChangeOrientation = 1u << 6,
    };
    virtual ~DerudViewControllerListener() = default;
    virtual unsigned ImplementedViewControllerOperations() const = 0;
    virtual void viewDidLayoutSubviews(const host::Notification&) {}
    virtual void viewDidDisappear(const host::Notification&) {}
    virtual void viewWillDisappear(const host::Notification&) {}
    virtual void viewDidAppear(const host::Notification&) {}
    virtual void viewWillAppear(const host::Notification&) {}
    virtual void interfaceWillChangeOrientation(const host::Notification&) {}
    virtual void interfaceDidChangeOrientation(const host::Notification&) {}
};

// The shell's notification names (each constant's value is its own name).
extern const char* const kDerudViewDidLayoutSubviews;
extern const char* const kDerudViewWillAppear;
extern const char* const kDerudViewDidAppear;
extern const char* const kDerudViewWillDisappear;
extern const char* const kDerudViewDidDisappear;
extern const char* const kDerudInterfaceWillChangeOrientation;
extern const char* const kDerudInterfaceDidChangeOrientation;
extern const char* const kDerudDidReceiveLocalNotification;
extern const char* const kDerudDidReceiveRemoteNotification;
extern const char* const kDerudDidRegisterForRemoteNotificationsWithDeviceToken;
extern const char* const kDerudDidFailToRegisterForRemoteNotificationsWithError;
extern const char* const kDerudOnOpenURL;

void DerudRegisterViewControllerListener(DerudViewControllerListener* listener);
void DerudUnregisterViewControllerListener(DerudViewControllerListener* listener);
void DerudRegisterLifeCycleListener(LifeCycleListener* listener);
