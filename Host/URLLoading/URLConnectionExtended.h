#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "Host/RunLoop/OperationQueue.h"
#include "Host/URLLoading/URLConnection.h"

// Operations added to the URL connection as a group of their own.
namespace host
{
struct URLConnectionExtended
{
    // The response, the body and the error of a synchronous send, in that order (see
    // URLConnection::SendSynchronousRequest for which are given).
    typedef std::function<void(const std::optional<URLResponse>& response, const std::optional<std::vector<uint8_t>>& data,
                               const std::optional<URLError>& error)>
        CompletionHandler;

    // Returns at once: a block operation added to `queue` sends the request synchronously on
    // the queue's thread and then calls the handler there.
    static void CustomSendAsynchronousRequest(URLRequest request, OperationQueue& queue, CompletionHandler handler);
};
}
