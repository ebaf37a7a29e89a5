#pragma once

#include <cstdint>
#include <optional>

// The script object behind a DownloadHandlerScript: its four callbacks, called on the main thread
// only. An exception in a callback is the receiver's to log, with the object's instance id.
class DownloadHandlerScriptReceiver
{
public:
    // What a callback that takes data answers. Any answer but kContinue stops the handler and
    // leaves its request's result as it is: the request is done before its script has read
    // everything, so nothing the script does then can change how the exchange ended (a throw is
    // logged by the receiver).
    enum Answer
    {
        kContinue,
        kStop,
        kThrew,
    };

    virtual ~DownloadHandlerScriptReceiver() = default;

    virtual Answer ReceiveContentLength(int32_t length) = 0;
    // Hands count bytes to the script, in its preallocated array when it has one (count is then
    // at most that array's length), else in a new array of count bytes.
    virtual Answer ReceiveData(const uint8_t* bytes, uint32_t count) = 0;
    virtual void CompleteContent() = 0;
    // The script's value; none when it threw or gave no result.
    virtual std::optional<float> GetProgress() = 0;
    // The length of the preallocated array; 0 for none.
    virtual uint32_t GetPreallocatedLength() const = 0;
};
