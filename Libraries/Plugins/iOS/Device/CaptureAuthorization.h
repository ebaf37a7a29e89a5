#pragma once

// The platform's authorisation numbers for a capture media type (host::CaptureMediaType) from
// the Host's capture permissions: not determined 0, refused 2 (denied), granted 3 (authorised).
// Restricted (1) does not occur on this machine. Main thread.
int CaptureAuthorizationStatus(int mediaType);
