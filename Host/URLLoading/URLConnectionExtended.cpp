/*
 * Wraps the blocking URLConnection::SendSynchronousRequest in a queue operation, which hands its
 * three results to the handler.
 */
#include "Host/URLLoading/URLConnectionExtended.h"

#include <utility>

namespace host
{
void URLConnectionExtended::CustomSendAsynchronousRequest(URLRequest request, OperationQueue& queue, CompletionHandler handler)
{
    // Request and handler are moved into the block, so neither depends on the caller's variables
    // when it runs.
    queue.AddOperation(BlockOperation::BlockOperationWithBlock(
        [request = std::move(request), handler = std::move(handler)] {
            std::optional<URLResponse> response;
            std::optional<URLError> error;
            const std::optional<std::vector<uint8_t>> data = URLConnection::SendSynchronousRequest(request, &response, &error);
            if (handler)
                handler(response, data, error);
        }));
}
}
