/*
 * Connects plug-in listeners to the default notification center through two fixed tables, one for
 * view-controller events and one for application lifecycle events. A row ties a mask bit to a
 * notification name and a member function. Registering asks the listener for its mask and adds one
 * observer for every row whose bit is set, and a posted notification then runs the matching
 * virtual method. Observers hold the bare listener pointer, so the listener has to outlive its
 * registration.
 */
#include "Classes/PluginBase/LifeCycleListener.h"

#include "Host/UI/Application.h"

const char* const kDerudViewDidLayoutSubviews = "kDerudViewDidLayoutSubviews";
const char* const kDerudViewWillAppear = "kDerudViewWillAppear";
const char* const kDerudViewDidAppear = "kDerudViewDidAppear";
const char* const kDerudViewWillDisappear = "kDerudViewWillDisappear";
const char* const kDerudViewDidDisappear = "kDerudViewDidDisappear";
const char* const kDerudInterfaceWillChangeOrientation = "kDerudInterfaceWillChangeOrientation";
const char* const kDerudInterfaceDidChangeOrientation = "kDerudInterfaceDidChangeOrientation";
const char* const kDerudDidReceiveLocalNotification = "kDerudDidReceiveLocalNotification";
const char* const kDerudDidReceiveRemoteNotification = "kDerudDidReceiveRemoteNotification";
const char* const kDerudDidRegisterForRemoteNotificationsWithDeviceToken = "kDerudDidRegisterForRemoteNotificationsWithDeviceToken";
const char* const kDerudDidFailToRegisterForRemoteNotificationsWithError = "kDerudDidFailToRegisterForRemoteNotificationsWithError";
const char* const kDerudOnOpenURL = "kDerudOnOpenURL";

namespace
{
typedef void (DerudViewControllerListener::*ViewControllerOperation)(const host::Notification&);
// The name is held as the address of the constant, not its text. Addresses and member pointers are
// constant expressions, so the table does not depend on the order in which other source files
// initialise their globals; the text is read at registration.
struct ViewControllerRow
{
    unsigned bit;
    const char* const* name;
    ViewControllerOperation operation;
};
const ViewControllerRow kViewControllerRows[] = {
    {DerudViewControllerListener::kViewDidLayoutSubviews, &kDerudViewDidLayoutSubviews, &DerudViewControllerListener::viewDidLayoutSubviews},
    {DerudViewControllerListener::kViewDidDisappear, &kDerudViewDidDisappear, &DerudViewControllerListener::viewDidDisappear},
    {DerudViewControllerListener::kViewWillDisappear, &kDerudViewWillDisappear, &DerudViewControllerListener::viewWillDisappear},
    {DerudViewControllerListener::kViewDidAppear, &kDerudViewDidAppear, &DerudViewControllerListener::viewDidAppear},
    {DerudViewControllerListener::kViewWillAppear, &kDerudViewWillAppear, &DerudViewControllerListener::viewWillAppear},
    {DerudViewControllerListener::kInterfaceWillChangeOrientation, &kDerudInterfaceWillChangeOrientation,
     &DerudViewControllerListener::interfaceWillChangeOrientation},
    {DerudViewControllerListener::kInterfaceDidChangeOrientation, &kDerudInterfaceDidChangeOrientation,
     &DerudViewControllerListener::interfaceDidChangeOrientation},
};

typedef void (LifeCycleListener::*LifeCycleOperation)(const host::Notification&);
struct LifeCycleRow
{
    unsigned bit;
    const char* const* name;
    LifeCycleOperation operation;
};
// For example, a mask of kDidBecomeActive | kWillTerminate is 2 | 32 = 34, which matches the
// second and the last row and so adds two observers.
const LifeCycleRow kLifeCycleRows[] = {
    {LifeCycleListener::kDidFinishLaunching, &host::kApplicationDidFinishLaunchingNotification, &LifeCycleListener::didFinishLaunching},
    {LifeCycleListener::kDidBecomeActive, &host::kApplicationDidBecomeActiveNotification, &LifeCycleListener::didBecomeActive},
    {LifeCycleListener::kWillResignActive, &host::kApplicationWillResignActiveNotification, &LifeCycleListener::willResignActive},
    {LifeCycleListener::kDidEnterBackground, &host::kApplicationDidEnterBackgroundNotification, &LifeCycleListener::didEnterBackground},
    {LifeCycleListener::kWillEnterForeground, &host::kApplicationWillEnterForegroundNotification, &LifeCycleListener::willEnterForeground},
    {LifeCycleListener::kWillTerminate, &host::kApplicationWillTerminateNotification, &LifeCycleListener::willTerminate},
};
}

// Observes the rows the listener implements, in table order, for any sender.
template<typename Listener, typename Row, size_t N>
void ObserveImplemented(Listener* listener, unsigned implemented, const Row (&rows)[N])
{
    for (const Row& row : rows)
        if (implemented & row.bit)
        {
            // Copied out because the lambda runs long after this loop has ended. Calling through
            // the member pointer still dispatches virtually, so a subclass's override runs even
            // though the table names the base method.
            const auto op = row.operation;
            host::NotificationCenter::Default().AddObserver(listener, *row.name, nullptr,
                                                            [listener, op](const host::Notification& n) { (listener->*op)(n); });
        }
}

void DerudRegisterViewControllerListener(DerudViewControllerListener* listener)
{
    // The mask is read once, here: a listener whose answer changes later keeps the observers it
    // got at registration.
    ObserveImplemented(listener, listener->ImplementedViewControllerOperations(), kViewControllerRows);
}

void DerudUnregisterViewControllerListener(DerudViewControllerListener* listener)
{
    // Goes through all the rows without asking for the mask, so removal does not depend on the
    // listener still giving the answer it gave when it registered.
    for (const ViewControllerRow& row : kViewControllerRows)
        host::NotificationCenter::Default().RemoveObserver(listener, *row.name);
}

void DerudRegisterLifeCycleListener(LifeCycleListener* listener)
{
    ObserveImplemented(listener, listener->ImplementedLifeCycleOperations(), kLifeCycleRows);
}
