#pragma once

#include <string>

// The functions are called through pointers: curl's type-checking wrappers are macros of the
// same names.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

// libcurl, opened the first time a URL is loaded or parsed, not with the program: with the
// libraries it needs in turn (Kerberos, LDAP, SSH, TLS ...; about 24) it added 7-10 ms to the
// start of every process of the engine, and most runs never load a URL.
namespace host
{
// Every libcurl function the URL-loading code calls.
#define DERUD_CURL_FUNCTIONS(F) \
    F(curl_global_init)         \
    F(curl_easy_init)           \
    F(curl_easy_setopt)         \
    F(curl_easy_getinfo)        \
    F(curl_easy_perform)        \
    F(curl_easy_strerror)       \
    F(curl_easy_cleanup)        \
    F(curl_slist_append)        \
    F(curl_slist_free_all)      \
    F(curl_url)                 \
    F(curl_url_set)             \
    F(curl_url_get)             \
    F(curl_url_cleanup)         \
    F(curl_free)

// The functions, each member named as the function it points to.
struct CurlLibrary
{
#define DERUD_CURL_MEMBER(name) decltype(&::name) name = nullptr;
    DERUD_CURL_FUNCTIONS(DERUD_CURL_MEMBER)
#undef DERUD_CURL_MEMBER
};

// The library, opened and globally initialised on the first call (from any thread; later calls
// only read the result). Null when it cannot be opened, with the loader's reason in `error`; it
// stays open for the life of the process.
const CurlLibrary* OpenCurlLibrary(std::string* error);
}
