/*
 * Runs one OpenFile exchange with the desktop portal over a session bus connection of its own and
 * turns the outcome into one callback. Open connects, listens on the expected request path and
 * only then calls; the reply confirms or corrects that path, and the later Response signal carries
 * the picked file. Failures, replies and signals all end in Finish, which marks the request closed
 * at once but leaves dropping the connection and calling back to a later run loop pass. The
 * generation number tells that deferred step whether a newer request has taken over the state.
 */
#include "Host/PhotoLibrary/PortalFileChooser.h"

#include <random>

#include "Host/DBus/DBus.h"
#include "Host/RunLoop/RunLoop.h"

namespace host
{
namespace
{
const char kPortal[] = "org.freedesktop.portal.Desktop";
const char kPortalPath[] = "/org/freedesktop/portal/desktop";
const char kFileChooser[] = "org.freedesktop.portal.FileChooser";
const char kRequest[] = "org.freedesktop.portal.Request";

// The filter the dialog offers and starts with: the pictures the app reads.
GVariant* PictureFilter()
{
    // In each pair, 1 marks a MIME type and 0 a glob pattern.
    GVariantBuilder patterns;
    g_variant_builder_init(&patterns, G_VARIANT_TYPE("a(us)"));
    g_variant_builder_add(&patterns, "(us)", 1u, "image/jpeg");
    g_variant_builder_add(&patterns, "(us)", 1u, "image/png");
    // Patterns are case-sensitive: a camera's "IMG_0001.JPG" needs its own.
    for (const char* glob : {"*.[jJ][pP][gG]", "*.[jJ][pP][eE][gG]", "*.[pP][nN][gG]"})
        g_variant_builder_add(&patterns, "(us)", 0u, glob);
    // Takes over the builder's contents and returns a floating value, which the container it is
    // added to then owns. Each use therefore needs a call of its own.
    return g_variant_new("(sa(us))", "Pictures", &patterns);
}

std::string NewToken()
{
    std::random_device random;
    static unsigned counter = 0;
    // The counter keeps tokens apart within the process, the random number between processes. The
    // token becomes part of an object path, which allows only letters, digits and underscores, as
    // in "derud1_123".
    return "derud" + std::to_string(++counter) + "_" + std::to_string(random());
}
}

std::string PortalRequestPath(const std::string& uniqueName, const std::string& token)
{
    // Object path elements allow neither colon nor dot, so ":1.42" becomes "1_42".
    std::string sender = uniqueName.size() > 0 && uniqueName[0] == ':' ? uniqueName.substr(1) : uniqueName;
    for (char& c : sender)
        if (c == '.')
            c = '_';
    return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

std::string PathOfFileUri(const std::string& uri)
{
    gchar* path = g_filename_from_uri(uri.c_str(), nullptr, nullptr);
    if (!path)
        return "";
    // GLib allocated the path, so it is copied before being freed.
    std::string out = path;
    g_free(path);
    return out;
}

// What one request needs, reused by the next. It stays at one heap address, which the signal and
// reply handlers hold on to.
struct PortalFileChooser::State
{
    std::unique_ptr<DBusConnection> connection;
    // Declared after the connection it is built on, so it is destroyed first; Drop keeps the same
    // order.
    std::unique_ptr<DBusRunLoopPump> pump;
    Done done;
    std::string handle;
    // Subscription numbers, 0 for none.
    uint32_t response = 0, owner = 0;
    // The OpenFile call still waiting for its reply, 0 once it has been answered.
    uint64_t call = 0;
    // Bumped by each request and each end, so a deferred end of an earlier one does nothing.
    uint64_t generation = 0;
    bool open = false;

    // Ends the request: the connection goes on the run loop's next pass (a handler of it is
    // running now), and `done` then.
    void Finish(FileChooserOutcome outcome, const std::string& path, const std::string& why)
    {
        // The first end wins: a signal or reply arriving before the connection is dropped cannot
        // answer a second time.
        if (!open)
            return;
        open = false;
        // If Open made the generation 1, this end is 2. A new Open before the deferred pass makes
        // it 3, so the pass leaves the new connection alone but still delivers the old answer.
        const uint64_t ending = ++generation;
        Done answer = std::move(done);
        done = nullptr;
        RunLoop::Main().PerformAfterDelay0([this, ending, answer, outcome, path, why] {
            // Dropped before the answer goes out, so the callback finds the chooser free and may
            // call Open again.
            if (generation == ending)
                Drop();
            if (answer)
                answer(outcome, path, why);
        });
    }

    void Drop()
    {
        pump.reset();
        connection.reset();
        handle.clear();
        response = owner = 0;
        call = 0;
    }

    void Listen(const std::string& path)
    {
        // Only one request path is listened to at a time; a second call moves the subscription to
        // the handle the portal chose.
        if (response)
            connection->Unsubscribe(response);
        handle = path;
        response = connection->Subscribe(kPortal, kRequest, "Response", path, [this](const DBusSignal& signal) { OnResponse(signal); });
    }

    void OnResponse(const DBusSignal& signal)
    {
        if (signal.body.Type() != "(ua{sv})")
            return Finish(FileChooserOutcome::kCancelled, "", "the portal answered " + signal.body.Print());
        // The portal's codes are 0 for success, 1 for a cancel by the user and 2 for a dialog that
        // ended in another way.
        guint32 code = 2;
        GVariant* results = nullptr;
        // The "@" format hands out a reference of our own, released below. The "&s" strings
        // further down are borrowed from the list, so they are copied before it is released.
        g_variant_get(signal.body.Get(), "(u@a{sv})", &code, &results);
        std::vector<std::string> uris;
        if (GVariant* list = g_variant_lookup_value(results, "uris", G_VARIANT_TYPE("as")))
        {
            GVariantIter it;
            g_variant_iter_init(&it, list);
            const gchar* uri = nullptr;
            while (g_variant_iter_next(&it, "&s", &uri))
                uris.push_back(uri);
            g_variant_unref(list);
        }
        g_variant_unref(results);
        if (code != 0)
            return Finish(FileChooserOutcome::kCancelled, "", code == 1 ? "the user cancelled" : "the dialog ended");
        if (uris.empty())
            return Finish(FileChooserOutcome::kCancelled, "", "the portal picked nothing");
        // The dialog is asked for a single file, so only the first URI is used.
        const std::string path = PathOfFileUri(uris[0]);
        if (path.empty())
            return Finish(FileChooserOutcome::kCancelled, "", uris[0] + " is not a local file");
        Finish(FileChooserOutcome::kPicked, path, "");
    }
};

PortalFileChooser::PortalFileChooser() : m_State(std::make_unique<State>()) {}

PortalFileChooser::~PortalFileChooser()
{
    ++m_State->generation;
    m_State->Drop();
}

bool PortalFileChooser::IsOpen() const { return m_State->open; }

void PortalFileChooser::Open(const FileChooserRequest& request, Done done)
{
    State& s = *m_State;
    if (s.open)
    {
        // Deferred like the other answers, so done does not run inside Open; the request already
        // open is left untouched.
        RunLoop::Main().PerformAfterDelay0([done] { done(FileChooserOutcome::kCancelled, "", "a file chooser is already open"); });
        return;
    }
    // An earlier request may have ended without its deferred pass having run yet; this clears what
    // it left.
    s.Drop();
    // Set before anything can fail: Finish ignores a request that is not open and takes the
    // callback from done.
    s.open = true;
    ++s.generation;
    s.done = std::move(done);
    std::string error;
    s.connection = DBusConnection::Open(DBusConnection::Bus::kSession, kPortalAnswerMs, error);
    if (!s.connection)
        return s.Finish(FileChooserOutcome::kUnavailable, "", error);
    s.pump = std::make_unique<DBusRunLoopPump>(*s.connection);

    const std::string token = NewToken();
    s.Listen(PortalRequestPath(s.connection->UniqueName(), token));
    // A portal that leaves the bus while its dialog is up never answers.
    s.owner = s.connection->Subscribe("org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged", "/org/freedesktop/DBus",
                                      [&s](const DBusSignal& signal) {
                                          const gchar *name = nullptr, *before = nullptr, *after = nullptr;
                                          if (signal.body.Type() != "(sss)")
                                              return;
                                          g_variant_get(signal.body.Get(), "(&s&s&s)", &name, &before, &after);
                                          // An empty new owner means the name is gone. While the
                                          // call is pending this is ignored and the call's own
                                          // failure reports kUnavailable, which lets the caller
                                          // fall back; after the reply only this signal can end
                                          // the wait.
                                          if (std::string(name) == kPortal && *after == '\0' && s.call == 0)
                                              s.Finish(FileChooserOutcome::kCancelled, "", "the portal left the bus");
                                      });

    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
    // The portal builds the request path from this token, so it must be the one just listened for.
    g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string(token.c_str()));
    g_variant_builder_add(&options, "{sv}", "modal", g_variant_new_boolean(TRUE));
    g_variant_builder_add(&options, "{sv}", "multiple", g_variant_new_boolean(FALSE));
    GVariantBuilder filters;
    g_variant_builder_init(&filters, G_VARIANT_TYPE("a(sa(us))"));
    g_variant_builder_add_value(&filters, PictureFilter());
    g_variant_builder_add(&options, "{sv}", "filters", g_variant_builder_end(&filters));
    // The starting filter has to match one of the offered filters, so the same function builds
    // both.
    g_variant_builder_add(&options, "{sv}", "current_filter", PictureFilter());
    // Read by the portals that know it (OpenFile takes it from version 4 on); the others ignore it.
    if (!request.folder.empty())
        g_variant_builder_add(&options, "{sv}", "current_folder", g_variant_new_bytestring(request.folder.c_str()));
    const DBusValue arguments(g_variant_new("(ssa{sv})", request.parentWindow.c_str(), request.title.c_str(), &options));

    s.call = s.connection->Call(kPortal, kPortalPath, kFileChooser, "OpenFile", arguments, kPortalAnswerMs, [&s](const DBusReply& reply) {
        // Cleared before anything else: from here on, a portal that leaves the bus ends the
        // request as a cancel.
        s.call = 0;
        if (!reply.ok)
            return s.Finish(FileChooserOutcome::kUnavailable, "",
                            reply.timedOut ? "the portal did not answer within " + std::to_string(kPortalAnswerMs) + " ms"
                                           : reply.errorName + ": " + reply.errorMessage);
        const gchar* handle = nullptr;
        if (reply.body.Type() == "(o)")
            g_variant_get(reply.body.Get(), "(&o)", &handle);
        // An older portal makes a handle of its own: the answer comes there.
        if (handle && s.handle != handle)
            s.Listen(handle);
    });
}
}
