/*
 * Maps focus modes onto driver controls, which it queries, sets and reads through V4L2Io. Queries
 * borrow the descriptor of a held configuration lock, or open the node just for their own
 * duration. Writes go through the lock's descriptor alone, so SetFocusMode does nothing unless
 * LockForConfiguration succeeded before it.
 */
#include "Host/Camera/V4L2Focus.h"

#include <linux/videodev2.h>

#include <cstring>

namespace host
{
namespace
{
// An open of the node for one query: the lock's descriptor when one is held, else its own.
class ScopedNode
{
public:
    // With held at 5 the query uses 5 and leaves it open; with -1 it opens the node and the
    // destructor closes it.
    ScopedNode(V4L2Io& io, const std::string& path, int held)
        : m_Io(io), m_Fd(held >= 0 ? held : io.Open(path)), m_Owned(held < 0)
    {
    }
    ~ScopedNode()
    {
        if (m_Owned && m_Fd >= 0)
            m_Io.Close(m_Fd);
    }
    int Fd() const { return m_Fd; }

private:
    V4L2Io& m_Io;
    int m_Fd;
    bool m_Owned;
};
}

V4L2CameraFocus::~V4L2CameraFocus() { UnlockForConfiguration(); }

bool V4L2CameraFocus::HasControl(unsigned id)
{
    ScopedNode node(m_Io, m_Path, m_Fd);
    if (node.Fd() < 0)
        return false;
    v4l2_queryctrl query;
    std::memset(&query, 0, sizeof(query));
    query.id = id;
    // A driver may list a control yet flag it disabled; that counts as missing.
    return m_Io.Ioctl(node.Fd(), VIDIOC_QUERYCTRL, &query) == 0 && (query.flags & V4L2_CTRL_FLAG_DISABLED) == 0;
}

bool V4L2CameraFocus::SetControl(unsigned id, int value)
{
    v4l2_control control;
    std::memset(&control, 0, sizeof(control));
    control.id = id;
    control.value = value;
    return m_Fd >= 0 && m_Io.Ioctl(m_Fd, VIDIOC_S_CTRL, &control) == 0;
}

bool V4L2CameraFocus::IsFocusModeSupported(int mode)
{
    switch (mode)
    {
    case kFocusModeLocked:
        return true;
    case kFocusModeAutoFocus:
        return HasControl(V4L2_CID_AUTO_FOCUS_START);
    case kFocusModeContinuousAutoFocus:
        return HasControl(V4L2_CID_FOCUS_AUTO);
    default:
        return false;
    }
}

bool V4L2CameraFocus::LockForConfiguration()
{
    // Locks do not nest: a second lock keeps the same descriptor, and one unlock releases it.
    if (m_Fd >= 0)
        return true;
    const int fd = m_Io.Open(m_Path);
    if (fd < 0)
        return false;
    m_Fd = fd;
    return true;
}

void V4L2CameraFocus::UnlockForConfiguration()
{
    if (m_Fd < 0)
        return;
    m_Io.Close(m_Fd);
    m_Fd = -1;
}

void V4L2CameraFocus::SetFocusMode(int mode)
{
    if (m_Fd < 0 || !IsFocusModeSupported(mode))
        return;
    const bool continuous = HasControl(V4L2_CID_FOCUS_AUTO);
    switch (mode)
    {
    case kFocusModeContinuousAutoFocus:
        if (SetControl(V4L2_CID_FOCUS_AUTO, 1))
            m_OneShot = false;
        break;
    case kFocusModeAutoFocus:
        // One-shot focus is meant for when continuous focus is off, so that goes off first where
        // the control exists.
        if (continuous)
            SetControl(V4L2_CID_FOCUS_AUTO, 0);
        if (SetControl(V4L2_CID_AUTO_FOCUS_START, 1))
            m_OneShot = true;
        break;
    default:
        if (continuous)
            SetControl(V4L2_CID_FOCUS_AUTO, 0);
        m_OneShot = false;
        break;
    }
}

int V4L2CameraFocus::GetFocusMode()
{
    ScopedNode node(m_Io, m_Path, m_Fd);
    if (node.Fd() >= 0)
    {
        v4l2_control control;
        std::memset(&control, 0, sizeof(control));
        control.id = V4L2_CID_FOCUS_AUTO;
        // Asks the driver, since another open of the node may have changed the control. A failed
        // open or read falls back to m_OneShot.
        if (m_Io.Ioctl(node.Fd(), VIDIOC_G_CTRL, &control) == 0 && control.value != 0)
            return kFocusModeContinuousAutoFocus;
    }
    return m_OneShot ? kFocusModeAutoFocus : kFocusModeLocked;
}
}
