/*
 * Maps the Host's permission for a media type to the platform's number; neither granted nor
 * refused gives 0.
 */
#include "Libraries/Plugins/iOS/Device/CaptureAuthorization.h"

#include "Host/Camera/CapturePermissions.h"

int CaptureAuthorizationStatus(int mediaType)
{
    switch (host::GetCapturePermissions().Status(mediaType))
    {
    case host::CapturePermission::kGranted:
        return 3;
    case host::CapturePermission::kRefused:
        return 2;
    default:
        return 0;
    }
}
