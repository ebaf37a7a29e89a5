/*
 * Lets one permission request at a time wait for the platform's answers. RequestUserAuthorization
 * publishes the operation, answering threads count it down, and the last one raises an event that
 * leads to FireAVCaptureAuth on the main thread.
 */
#include "Runtime/Video/AVCaptureAuthorization.h"

#include <atomic>

#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Video/CameraCaptureServices.h"

namespace
{
class AVCaptureAuthOperation;
// Written on the main thread only; read by the platform's answering threads too.
std::atomic<AVCaptureAuthOperation*> _CurOperation{nullptr};
bool _CurOperationDone = false;

class AVCaptureAuthOperation : public AsyncOperation
{
public:
    // An operation that is no longer the current one has been completed, so it stays done after
    // the pointer moves on.
    bool IsDone() const override { return _CurOperation != this || _CurOperationDone; }
    float GetProgress() const override { return 0.0f; }
    std::atomic<int> pendingAnswers{0};
};

class AVCaptureAuthDoneOperation : public AsyncOperation
{
public:
    bool IsDone() const override { return true; }
    float GetProgress() const override { return 0.0f; }
};

// One refusal decides the result, and granted needs both: 1 with 0 gives 0, 0 with 2 gives 2.
int Combine(int result, int answer) { return result == 2 || answer == 2 ? 2 : result == 1 && answer == 1 ? 1 : 0; }
}

int GetAVCapturePermissionMultiple(int mode)
{
    const CameraCaptureServices& shell = GetCameraCaptureServices();
    int result = 1;
    if (mode & 1)
        result = Combine(result, shell.getAVCapturePermission(1));
    if (mode & 2)
        result = Combine(result, shell.getAVCapturePermission(2));
    return result;
}

void DerudRequestAVCapturePermissionMultiple(int mode)
{
    const CameraCaptureServices& shell = GetCameraCaptureServices();
    if (mode & 1)
        shell.requestAVCapturePermission(1);
    if (mode & 2)
        shell.requestAVCapturePermission(2);
}

AsyncOperation* RequestUserAuthorization(int mode)
{
    if (_CurOperation.load())
    {
        ErrorString("A RequestUserAuthorization is already pending.");
        return nullptr;
    }
    if (GetAVCapturePermissionMultiple(mode) != 0)
        return new AVCaptureAuthDoneOperation();
    AVCaptureAuthOperation* operation = new AVCaptureAuthOperation();
    _CurOperation = operation;
    // A second reference, held while the request is pending; FireAVCaptureAuth gives it back.
    operation->Retain();
    _CurOperationDone = false;
    // Set before asking, since answers may arrive during the call. Mode 3 gives 1 + 1 = 2.
    operation->pendingAnswers = (mode & 1) + ((mode >> 1) & 1);
    DerudRequestAVCapturePermissionMultiple(mode);
    return operation;
}

void DerudReportAVCapturePermission()
{
    AVCaptureAuthOperation* operation = _CurOperation.load();
    if (!operation)
        return;
    // fetch_sub returns the value before the subtraction, so of two simultaneous answers just one
    // sees 1.
    if (operation->pendingAnswers.fetch_sub(1) == 1)
        GetCameraCaptureServices().raiseAuthorizationEvent();
}

void FireAVCaptureAuth()
{
    // Set before the coroutine resumes, so that code sees IsDone as true.
    _CurOperationDone = true;
    if (AVCaptureAuthOperation* operation = _CurOperation.load())
    {
        operation->InvokeCoroutine();
        _CurOperation = nullptr;
        operation->Release();
    }
}

AsyncOperation* GetPendingAVCaptureAuthOperation() { return _CurOperation.load(); }
