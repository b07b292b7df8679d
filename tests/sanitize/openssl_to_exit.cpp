// Linked into every test of the sanitizer build (tests/sanitize/CMakeLists.txt).
//
// OpenSSL keeps some state for each thread that uses it (its random
// generators, its error queue) and frees it when the thread ends, through a
// thread key; at the process's exit it frees the rest and deletes that key.
// Qt's network threads (the one of each QNetworkAccessManager, where the TLS
// handshakes run) are detached: QThread::wait() returns once the thread's
// event loop is over, before the thread has run its key destructors. So when
// a test ends soon after its last client was destroyed, that thread can end
// after OpenSSL's exit cleanup, its state is no longer freed by anyone, and
// the leak check reports it: about 10 KB in some 55 blocks allocated inside
// OpenSSL, now and then, on a busy machine.
//
// Here OpenSSL is initialised before anything else uses it, with its exit
// cleanup off. Each thread's state is still freed when that thread ends, and
// what OpenSSL keeps for the whole process stays referenced by OpenSSL until
// the leak check has run, so nothing of OpenSSL needs hiding, and a Qt object
// that keeps OpenSSL state and is leaked is still reported.

#include <openssl/crypto.h>

#include <cstdio>
#include <cstdlib>

namespace {

const bool kOpenSslKeptToExit = [] {
    if (OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr) != 1) {
        std::fputs("OpenSSL could not be initialised\n", stderr);
        std::abort();
    }
    return true;
}();

} // namespace
