// Preloaded into a test of the sanitizer build (LD_PRELOAD): holds the end of
// each of Qt's network threads until a thread key has been deleted, as
// OpenSSL's cleanup at exit does, or two seconds at most. QThread::wait() has
// returned by then, so the process goes on to its exit, and a thread that did
// a TLS handshake ends after that cleanup: the order that a busy machine
// brings about now and then. The test "sanitizer_late_network_thread" passes
// when the leak check finds nothing in that order (openssl_to_exit.cpp).
//
// Built without the sanitizers, so that preloading it into a program without
// them (the test's shell) loads nothing else.

#include <dlfcn.h>
#include <pthread.h>
#include <sys/prctl.h>

#include <cstdarg>
#include <cstring>
#include <ctime>

namespace {

pthread_key_t heldKey;
pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t keyDeleted = PTHREAD_COND_INITIALIZER;
bool deleted = false;

// Runs as the thread ends, before the keys created after this one (OpenSSL's
// among them) have their destructors run.
void holdThreadEnd(void *)
{
    timespec until {};
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += 2;
    pthread_mutex_lock(&mutex);
    while (!deleted && pthread_cond_timedwait(&keyDeleted, &mutex, &until) == 0) { }
    pthread_mutex_unlock(&mutex);
}

__attribute__((constructor)) void createHeldKey()
{
    pthread_key_create(&heldKey, holdThreadEnd);
}

bool isNetworkThreadName(const char *name)
{
    static const char prefix[] = "QNetworkAccess";
    return name && std::strncmp(name, prefix, sizeof prefix - 1) == 0;
}

} // namespace

// Qt names each thread it starts from inside that thread.
extern "C" int prctl(int option, ...) noexcept
{
    va_list arguments;
    va_start(arguments, option);
    const unsigned long a = va_arg(arguments, unsigned long);
    const unsigned long b = va_arg(arguments, unsigned long);
    const unsigned long c = va_arg(arguments, unsigned long);
    const unsigned long d = va_arg(arguments, unsigned long);
    va_end(arguments);
    using Prctl = int (*)(int, ...);
    static const auto next = reinterpret_cast<Prctl>(dlsym(RTLD_NEXT, "prctl"));
    if (option == PR_SET_NAME && isNetworkThreadName(reinterpret_cast<const char *>(a)))
        pthread_setspecific(heldKey, &heldKey);
    return next(option, a, b, c, d);
}

extern "C" int pthread_key_delete(pthread_key_t key) noexcept
{
    using KeyDelete = int (*)(pthread_key_t);
    static const auto next = reinterpret_cast<KeyDelete>(dlsym(RTLD_NEXT, "pthread_key_delete"));
    const int result = next(key);
    pthread_mutex_lock(&mutex);
    deleted = true;
    pthread_cond_broadcast(&keyDeleted);
    pthread_mutex_unlock(&mutex);
    return result;
}
