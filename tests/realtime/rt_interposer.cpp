// A real-time checker, preloaded into a host process (LD_PRELOAD): on a thread
// that is inside a plug-in's audio-thread call (the host marks the process
// entries and effProcessEvents, tools/korvast_host/realtime_marks.h) it
// records every allocation and release (malloc and its kin, operator new and
// delete), mutex and lock acquisition, condition and semaphore wait, sleep or
// yield, and file, socket or raw system call. What the host does in its own
// callback is not the plug-in's and is not recorded. At exit it writes
//
//   korvast-rtcheck calls=<audio-thread calls seen> events=<events>
//   <kind> from <object>(<symbol>+<offset>)      one line per event, the first 64
//
// to $KORVAST_RTCHECK_REPORT (else stderr). Nothing here allocates, locks or
// calls into anything it checks.
#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <semaphore.h>
#include <sched.h>
#include <sys/epoll.h>
#include <sys/mman.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// glibc's own allocator, under the names it exports for interposers.
extern "C" {
// Stands in front of libc's functions and the C++ allocation operators, and logs those called
// while a thread is in a marked audio call. Each wrapper asks Watching, which reads three
// per-thread counters, lets Record fill a slot in a fixed table, and then passes the call on.
// Memory calls go to these glibc names directly; the others go through pointers that ResolveAll
// looks up at load. The host's marks move two of the counters, and Report prints the table at
// unload or exit.
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void __libc_free(void* pointer);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
}

namespace {

// Limits only the stored details; gEvents goes on counting past it, so the report's total can be
// higher than its number of event lines.
constexpr int kKeptEvents = 64;
constexpr size_t kNameBytes = 96;

// Initial-exec TLS: reading these never calls into the dynamic linker.
#define KORVAST_TLS __thread __attribute__((tls_model("initial-exec")))
KORVAST_TLS int tInside = 0;     // depth of marked audio-thread calls
// Kept apart from tInside so that a callback made in the middle of an audio call pauses the watch,
// and its return resumes it without losing the audio depth.
KORVAST_TLS int tHostWork = 0;   // depth of the host's callback inside them
// Needed because dladdr and dlsym may themselves lock or allocate; without it, Record would
// trigger a wrapper that calls Record again.
KORVAST_TLS int tRecording = 0;  // this checker's own work

// Shared by all threads and therefore atomic. Relaxed increments are enough, as they only count
// and hand out slot numbers.
std::atomic<uint64_t> gCalls{0};
std::atomic<uint64_t> gEvents{0};

// Names are held in fixed arrays inside the event, so storing one needs no allocation.
struct TEvent {
  // Points to a string literal from the wrapper, so it needs no copy.
  const char* Kind;
  // Starts as the raw return address and becomes an offset once dladdr has found the object it
  // lies in.
  void* Caller;
  char Object[kNameBytes];
  char Symbol[kNameBytes];
};
// Static storage starts zeroed, so a name that was never filled in reads as an empty string in the
// report.
TEvent gKept[kKeptEvents];

// Taking the array by reference ties the size to kNameBytes. A null source, which dladdr gives
// when no symbol matches, becomes an empty string.
void CopyName(char (&to)[kNameBytes], const char* from) {
  size_t i = 0;
  // The test on i + 1 keeps the last byte for the terminator: at most 95 characters are copied,
  // and longer paths lose their end.
  for (; from != nullptr && from[i] != '\0' && i + 1 < kNameBytes; ++i) to[i] = from[i];
  to[i] = '\0';
}

void Record(const char* kind, void* caller) {
  ++tRecording;
  // fetch_add gives each event its own index, so two threads never write the same slot and the
  // table needs no lock.
  const uint64_t index = gEvents.fetch_add(1, std::memory_order_relaxed);
  // Events 0 to 63 get a slot; from the 65th on, only the counter moves.
  if (index < kKeptEvents) {
    TEvent& event = gKept[index];
    event.Kind = kind;
    event.Caller = caller;
    // Named now: the caller's library may be gone by the report.
    Dl_info info{};
    // Zero means that the address lies in no loaded object. The names then stay empty and Caller
    // keeps the full address.
    if (dladdr(caller, &info) != 0) {
      CopyName(event.Object, info.dli_fname);
      CopyName(event.Symbol, info.dli_sname);
      // An offset addr2line takes: from the symbol, else from the object's base.
      const void* base = info.dli_saddr != nullptr ? info.dli_saddr : info.dli_fbase;
      // With a caller at 0x7f0000001234 and its symbol at 0x7f0000001200, the stored value is
      // 0x34. Such an offset stays the same from run to run, while the load address may not.
      event.Caller = reinterpret_cast<void*>(static_cast<char*>(caller) - static_cast<const char*>(base));
    }
  }
  --tRecording;
}

// True only inside a marked call, outside the host's callback and outside the checker's own work.
// With tInside 1 and tHostWork 1 it is false, and it turns true again when the callback leaves.
inline bool Watching() { return tInside > 0 && tHostWork == 0 && tRecording == 0; }

// A macro, so that __builtin_return_address(0) is evaluated in the wrapper itself and names the
// wrapper's caller, not a place in this checker.
#define KORVAST_CHECK(kind) \
  if (Watching()) Record(kind, __builtin_return_address(0))

// The next definition of each checked function, found once at load.
struct TReal {
  // Doubles as the lookup key for dlsym, so it must be the exact exported name.
  const char* Name;
  void* Function = nullptr;
};
// Name is a literal and Function starts null, so these objects are initialised as constants and
// are ready before any constructor function runs.
#define KORVAST_REAL(name) TReal gReal_##name{#name}
// Takes the function's type from the system header's declaration, so the call through the stored
// pointer is checked against the real signature.
#define KORVAST_NEXT(name) (reinterpret_cast<decltype(&::name)>(gReal_##name.Function))

// A checked function needs three matching entries: the pointer here, a Resolve line in ResolveAll
// and a wrapper below. Leaving out the Resolve line still compiles, but the wrapper would then
// call through a null pointer.
KORVAST_REAL(pthread_mutex_lock);
KORVAST_REAL(pthread_mutex_trylock);
KORVAST_REAL(pthread_mutex_timedlock);
KORVAST_REAL(pthread_rwlock_rdlock);
KORVAST_REAL(pthread_rwlock_wrlock);
KORVAST_REAL(pthread_rwlock_tryrdlock);
KORVAST_REAL(pthread_rwlock_trywrlock);
KORVAST_REAL(pthread_spin_lock);
KORVAST_REAL(pthread_cond_wait);
KORVAST_REAL(pthread_cond_timedwait);
KORVAST_REAL(pthread_join);
KORVAST_REAL(sem_wait);
KORVAST_REAL(sem_timedwait);
KORVAST_REAL(nanosleep);
KORVAST_REAL(clock_nanosleep);
KORVAST_REAL(usleep);
KORVAST_REAL(sleep);
KORVAST_REAL(sched_yield);
// open, open64, openat, ioctl and syscall are variadic, so their wrappers are not made with
// KORVAST_FORWARD but read the extra arguments themselves.
KORVAST_REAL(open);
KORVAST_REAL(open64);
KORVAST_REAL(openat);
KORVAST_REAL(creat);
KORVAST_REAL(close);
KORVAST_REAL(read);
KORVAST_REAL(write);
KORVAST_REAL(pread);
KORVAST_REAL(pwrite);
KORVAST_REAL(readv);
KORVAST_REAL(writev);
KORVAST_REAL(lseek);
KORVAST_REAL(fsync);
KORVAST_REAL(fdatasync);
KORVAST_REAL(stat);
KORVAST_REAL(fstat);
KORVAST_REAL(lstat);
KORVAST_REAL(access);
KORVAST_REAL(unlink);
KORVAST_REAL(rename);
KORVAST_REAL(mkdir);
KORVAST_REAL(fopen);
KORVAST_REAL(fclose);
KORVAST_REAL(fread);
KORVAST_REAL(fwrite);
KORVAST_REAL(fflush);
KORVAST_REAL(socket);
KORVAST_REAL(connect);
KORVAST_REAL(accept);
KORVAST_REAL(send);
KORVAST_REAL(sendto);
KORVAST_REAL(sendmsg);
KORVAST_REAL(recv);
KORVAST_REAL(recvfrom);
KORVAST_REAL(recvmsg);
KORVAST_REAL(poll);
KORVAST_REAL(select);
KORVAST_REAL(epoll_wait);
KORVAST_REAL(ioctl);
KORVAST_REAL(mmap);
KORVAST_REAL(munmap);
KORVAST_REAL(syscall);

// RTLD_NEXT searches the objects loaded after this one. A default lookup would find the wrapper
// itself, which would then call itself without end.
void Resolve(TReal& real) { real.Function = dlsym(RTLD_NEXT, real.Name); }

__attribute__((constructor)) void ResolveAll() {
  // Keeps whatever dlsym does internally out of the record, whichever state the thread is in.
  ++tRecording;
  Resolve(gReal_pthread_mutex_lock);
  Resolve(gReal_pthread_mutex_trylock);
  Resolve(gReal_pthread_mutex_timedlock);
  Resolve(gReal_pthread_rwlock_rdlock);
  Resolve(gReal_pthread_rwlock_wrlock);
  Resolve(gReal_pthread_rwlock_tryrdlock);
  Resolve(gReal_pthread_rwlock_trywrlock);
  Resolve(gReal_pthread_spin_lock);
  Resolve(gReal_pthread_cond_wait);
  Resolve(gReal_pthread_cond_timedwait);
  Resolve(gReal_pthread_join);
  Resolve(gReal_sem_wait);
  Resolve(gReal_sem_timedwait);
  Resolve(gReal_nanosleep);
  Resolve(gReal_clock_nanosleep);
  Resolve(gReal_usleep);
  Resolve(gReal_sleep);
  Resolve(gReal_sched_yield);
  Resolve(gReal_open);
  Resolve(gReal_open64);
  Resolve(gReal_openat);
  Resolve(gReal_creat);
  Resolve(gReal_close);
  Resolve(gReal_read);
  Resolve(gReal_write);
  Resolve(gReal_pread);
  Resolve(gReal_pwrite);
  Resolve(gReal_readv);
  Resolve(gReal_writev);
  Resolve(gReal_lseek);
  Resolve(gReal_fsync);
  Resolve(gReal_fdatasync);
  Resolve(gReal_stat);
  Resolve(gReal_fstat);
  Resolve(gReal_lstat);
  Resolve(gReal_access);
  Resolve(gReal_unlink);
  Resolve(gReal_rename);
  Resolve(gReal_mkdir);
  Resolve(gReal_fopen);
  Resolve(gReal_fclose);
  Resolve(gReal_fread);
  Resolve(gReal_fwrite);
  Resolve(gReal_fflush);
  Resolve(gReal_socket);
  Resolve(gReal_connect);
  Resolve(gReal_accept);
  Resolve(gReal_send);
  Resolve(gReal_sendto);
  Resolve(gReal_sendmsg);
  Resolve(gReal_recv);
  Resolve(gReal_recvfrom);
  Resolve(gReal_recvmsg);
  Resolve(gReal_poll);
  Resolve(gReal_select);
  Resolve(gReal_epoll_wait);
  Resolve(gReal_ioctl);
  Resolve(gReal_mmap);
  Resolve(gReal_munmap);
  Resolve(gReal_syscall);
  --tRecording;
}

// The report, written with the raw system call (the checked write would do too,
// but nothing is watched at exit anyway).
void Say(int fd, const char* text) {
  // A write may take only part of the text. If 60 of 100 bytes go out, text moves on by 60 and the
  // loop sends the other 40.
  for (size_t left = std::strlen(text); left > 0;) {
    // This passes through the syscall wrapper below, so it needs the pointer resolved at load; the
    // raised tRecording in Report keeps it from counting as an event.
    const ssize_t written = ::syscall(SYS_write, fd, text, left);
    // An error or a write of nothing drops the rest of the text, so that exit cannot hang in this
    // loop.
    if (written <= 0) return;
    text += written;
    left -= size_t(written);
  }
}

__attribute__((destructor)) void Report() {
  ++tRecording;
  const char* path = std::getenv("KORVAST_RTCHECK_REPORT");
  // O_TRUNC replaces an earlier report, so processes given the same path leave only the last
  // writer's. Without a path the report goes to descriptor 2.
  const int fd = path != nullptr ? int(::syscall(SYS_open, path, O_WRONLY | O_CREAT | O_TRUNC, 0644)) : 2;
  if (fd < 0) return;
  // Large enough for the longest event line: 24 characters of kind, two names of 95, an address of
  // 18 and the fixed characters with terminator come to 243, below the 288 available.
  char line[3 * kNameBytes];
  std::snprintf(line, sizeof line, "korvast-rtcheck calls=%llu events=%llu\n",
                static_cast<unsigned long long>(gCalls.load()), static_cast<unsigned long long>(gEvents.load()));
  Say(fd, line);
  // The counter can exceed the table. After 200 events 64 lines are printed; after 5, just 5.
  const uint64_t kept = std::min<uint64_t>(gEvents.load(), kKeptEvents);
  for (uint64_t i = 0; i < kept; ++i) {
    const TEvent& event = gKept[i];
    // A question mark stands for a name that dladdr could not give. With a known object but no
    // symbol, the offset counts from the object's load base.
    std::snprintf(line, sizeof line, "%s from %s(%s+%p)\n", event.Kind, event.Object[0] ? event.Object : "?",
                  event.Symbol[0] ? event.Symbol : "?", event.Caller);
    Say(fd, line);
  }
  // Only a descriptor opened here is closed; stderr belongs to the process.
  if (path != nullptr) ::syscall(SYS_close, fd);
}

}  // namespace

// --- The marks the host sets -------------------------------------------------

extern "C" __attribute__((visibility("default"))) void KorvastRealtimeEnter() {
  // Compares the depth before the increment, so only the outermost entry counts: two nested enters
  // raise tInside to 2 and gCalls by 1.
  if (tInside++ == 0) gCalls.fetch_add(1, std::memory_order_relaxed);
}
// Must run on the thread that entered, once for each enter, because the depth is per thread. A
// missed leave would keep that thread watched for good.
extern "C" __attribute__((visibility("default"))) void KorvastRealtimeLeave() { --tInside; }
// A depth and not a flag, so that a callback within a callback does not switch the watch back on
// when the inner one returns.
extern "C" __attribute__((visibility("default"))) void KorvastHostCallbackEnter() { ++tHostWork; }
extern "C" __attribute__((visibility("default"))) void KorvastHostCallbackLeave() { --tHostWork; }

// --- Memory ------------------------------------------------------------------

#define KORVAST_EXPORT extern "C" __attribute__((visibility("default")))

// Calls glibc's allocator by its own name and not through a looked-up pointer, since dlsym may
// itself allocate while the pointers are still being found.
KORVAST_EXPORT void* malloc(size_t size) {
  KORVAST_CHECK("malloc");
  return __libc_malloc(size);
}
KORVAST_EXPORT void* calloc(size_t count, size_t size) {
  KORVAST_CHECK("calloc");
  return __libc_calloc(count, size);
}
// Counts as one event even when the block moves, because glibc's inner allocation and release do
// not pass through the wrappers here.
KORVAST_EXPORT void* realloc(void* pointer, size_t size) {
  KORVAST_CHECK("realloc");
  return __libc_realloc(pointer, size);
}
KORVAST_EXPORT void free(void* pointer) {
  // Freeing null does nothing, so it is not an event, though the call is still passed on.
  if (pointer != nullptr) KORVAST_CHECK("free");
  __libc_free(pointer);
}
KORVAST_EXPORT void* memalign(size_t alignment, size_t size) {
  KORVAST_CHECK("memalign");
  return __libc_memalign(alignment, size);
}
// Recorded under its own name, then served by memalign, which takes the same two arguments.
KORVAST_EXPORT void* aligned_alloc(size_t alignment, size_t size) {
  KORVAST_CHECK("aligned_alloc");
  return __libc_memalign(alignment, size);
}
KORVAST_EXPORT int posix_memalign(void** out, size_t alignment, size_t size) {
  KORVAST_CHECK("posix_memalign");
  // Rejects alignments below the pointer size and those that are not powers of two: 24 & 23 is 16,
  // so 24 fails, while 16 & 15 is 0. The error is returned and *out is left unchanged.
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  *out = __libc_memalign(alignment, size);
  // A null result for size 0 is allowed and counts as success; for any other size it means that
  // memory ran out.
  return *out != nullptr || size == 0 ? 0 : ENOMEM;
}
KORVAST_EXPORT void* valloc(size_t size) {
  KORVAST_CHECK("valloc");
  return __libc_valloc(size);
}
KORVAST_EXPORT void* pvalloc(size_t size) {
  KORVAST_CHECK("pvalloc");
  return __libc_pvalloc(size);
}

namespace {

// Shared by the operators below, which record the event first. It uses the glibc names, so one new
// expression does not show up a second time as malloc.
void* NewOrThrow(size_t size, size_t alignment) {
  // operator new must return a non-null pointer even for zero bytes, which malloc(0) does not
  // promise.
  if (size == 0) size = 1;
  // The plain operators pass alignment 0 and so take the malloc branch; memalign is used only when
  // more than malloc's usual alignment is asked for.
  void* pointer = alignment > alignof(std::max_align_t) ? __libc_memalign(alignment, size) : __libc_malloc(size);
  if (pointer == nullptr) throw std::bad_alloc();
  return pointer;
}

}  // namespace

// The body uses the name size, so each signature given to the macro must call its byte count
// exactly that.
#define KORVAST_NEW(signature, alignment)        \
  __attribute__((visibility("default"))) void* signature { \
    KORVAST_CHECK("operator new");              \
    return NewOrThrow(size, alignment);          \
  }
// These forms are noexcept, so a bad_alloc leaving them would end the program; it is caught here
// and turned into the null that callers test for.
#define KORVAST_NEW_NOTHROW(signature, alignment)                     \
  __attribute__((visibility("default"))) void* signature noexcept {  \
    KORVAST_CHECK("operator new");                                    \
    try {                                                             \
      return NewOrThrow(size, alignment);                             \
    } catch (...) {                                                   \
      return nullptr;                                                 \
    }                                                                 \
  }
// One release fits all forms: NewOrThrow takes its memory from glibc in both branches, and
// __libc_free accepts memalign blocks too. Size and alignment arguments are therefore ignored.
#define KORVAST_DELETE(signature)                                  \
  __attribute__((visibility("default"))) void signature noexcept { \
    if (pointer != nullptr) KORVAST_CHECK("operator delete");      \
    __libc_free(pointer);                                          \
  }

// Single, array, aligned and nothrow forms are replaced together, so that memory from any of them
// returns to the allocator it came from. Commas within a signature's parentheses do not split the
// macro argument.
KORVAST_NEW(operator new(size_t size), 0)
KORVAST_NEW(operator new[](size_t size), 0)
KORVAST_NEW(operator new(size_t size, std::align_val_t align), size_t(align))
KORVAST_NEW(operator new[](size_t size, std::align_val_t align), size_t(align))
KORVAST_NEW_NOTHROW(operator new(size_t size, const std::nothrow_t&), 0)
KORVAST_NEW_NOTHROW(operator new[](size_t size, const std::nothrow_t&), 0)
KORVAST_NEW_NOTHROW(operator new(size_t size, std::align_val_t align, const std::nothrow_t&), size_t(align))
KORVAST_NEW_NOTHROW(operator new[](size_t size, std::align_val_t align, const std::nothrow_t&), size_t(align))
KORVAST_DELETE(operator delete(void* pointer))
KORVAST_DELETE(operator delete[](void* pointer))
KORVAST_DELETE(operator delete(void* pointer, size_t))
KORVAST_DELETE(operator delete[](void* pointer, size_t))
KORVAST_DELETE(operator delete(void* pointer, std::align_val_t))
KORVAST_DELETE(operator delete[](void* pointer, std::align_val_t))
KORVAST_DELETE(operator delete(void* pointer, size_t, std::align_val_t))
KORVAST_DELETE(operator delete[](void* pointer, size_t, std::align_val_t))
KORVAST_DELETE(operator delete(void* pointer, const std::nothrow_t&))
KORVAST_DELETE(operator delete[](void* pointer, const std::nothrow_t&))

// --- Everything else: record, then the next definition -------------------------

#define KORVAST_FORWARD(result, name, parameters, arguments) \
  KORVAST_EXPORT result name parameters {                    \
    KORVAST_CHECK(#name);                                    \
    return KORVAST_NEXT(name) arguments;                     \
  }

KORVAST_FORWARD(int, pthread_mutex_lock, (pthread_mutex_t * m), (m))
KORVAST_FORWARD(int, pthread_mutex_trylock, (pthread_mutex_t * m), (m))
KORVAST_FORWARD(int, pthread_mutex_timedlock, (pthread_mutex_t * m, const timespec* t), (m, t))
KORVAST_FORWARD(int, pthread_rwlock_rdlock, (pthread_rwlock_t * l), (l))
KORVAST_FORWARD(int, pthread_rwlock_wrlock, (pthread_rwlock_t * l), (l))
KORVAST_FORWARD(int, pthread_rwlock_tryrdlock, (pthread_rwlock_t * l), (l))
KORVAST_FORWARD(int, pthread_rwlock_trywrlock, (pthread_rwlock_t * l), (l))
KORVAST_FORWARD(int, pthread_spin_lock, (pthread_spinlock_t * l), (l))
KORVAST_FORWARD(int, pthread_cond_wait, (pthread_cond_t * c, pthread_mutex_t* m), (c, m))
KORVAST_FORWARD(int, pthread_cond_timedwait, (pthread_cond_t * c, pthread_mutex_t* m, const timespec* t), (c, m, t))
KORVAST_FORWARD(int, pthread_join, (pthread_t t, void** r), (t, r))
KORVAST_FORWARD(int, sem_wait, (sem_t * s), (s))
KORVAST_FORWARD(int, sem_timedwait, (sem_t * s, const timespec* t), (s, t))
KORVAST_FORWARD(int, nanosleep, (const timespec* t, timespec* r), (t, r))
KORVAST_FORWARD(int, clock_nanosleep, (clockid_t c, int f, const timespec* t, timespec* r), (c, f, t, r))
KORVAST_FORWARD(int, usleep, (useconds_t u), (u))
KORVAST_FORWARD(unsigned, sleep, (unsigned s), (s))
KORVAST_FORWARD(int, sched_yield, (), ())
KORVAST_FORWARD(int, creat, (const char* p, mode_t m), (p, m))
KORVAST_FORWARD(int, close, (int fd), (fd))
KORVAST_FORWARD(ssize_t, read, (int fd, void* b, size_t n), (fd, b, n))
KORVAST_FORWARD(ssize_t, write, (int fd, const void* b, size_t n), (fd, b, n))
KORVAST_FORWARD(ssize_t, pread, (int fd, void* b, size_t n, off_t o), (fd, b, n, o))
KORVAST_FORWARD(ssize_t, pwrite, (int fd, const void* b, size_t n, off_t o), (fd, b, n, o))
KORVAST_FORWARD(ssize_t, readv, (int fd, const iovec* v, int n), (fd, v, n))
KORVAST_FORWARD(ssize_t, writev, (int fd, const iovec* v, int n), (fd, v, n))
KORVAST_FORWARD(off_t, lseek, (int fd, off_t o, int w), (fd, o, w))
KORVAST_FORWARD(int, fsync, (int fd), (fd))
KORVAST_FORWARD(int, fdatasync, (int fd), (fd))
KORVAST_FORWARD(int, stat, (const char* p, struct stat* s), (p, s))
KORVAST_FORWARD(int, fstat, (int fd, struct stat* s), (fd, s))
KORVAST_FORWARD(int, lstat, (const char* p, struct stat* s), (p, s))
KORVAST_FORWARD(int, access, (const char* p, int m), (p, m))
KORVAST_FORWARD(int, unlink, (const char* p), (p))
KORVAST_FORWARD(int, rename, (const char* a, const char* b), (a, b))
KORVAST_FORWARD(int, mkdir, (const char* p, mode_t m), (p, m))
KORVAST_FORWARD(FILE*, fopen, (const char* p, const char* m), (p, m))
KORVAST_FORWARD(int, fclose, (FILE * f), (f))
KORVAST_FORWARD(size_t, fread, (void* b, size_t s, size_t n, FILE* f), (b, s, n, f))
KORVAST_FORWARD(size_t, fwrite, (const void* b, size_t s, size_t n, FILE* f), (b, s, n, f))
KORVAST_FORWARD(int, fflush, (FILE * f), (f))
KORVAST_FORWARD(int, socket, (int d, int t, int p), (d, t, p))
KORVAST_FORWARD(int, connect, (int fd, const sockaddr* a, socklen_t l), (fd, a, l))
KORVAST_FORWARD(int, accept, (int fd, sockaddr* a, socklen_t* l), (fd, a, l))
KORVAST_FORWARD(ssize_t, send, (int fd, const void* b, size_t n, int f), (fd, b, n, f))
KORVAST_FORWARD(ssize_t, sendto, (int fd, const void* b, size_t n, int f, const sockaddr* a, socklen_t l),
                (fd, b, n, f, a, l))
KORVAST_FORWARD(ssize_t, sendmsg, (int fd, const msghdr* m, int f), (fd, m, f))
KORVAST_FORWARD(ssize_t, recv, (int fd, void* b, size_t n, int f), (fd, b, n, f))
KORVAST_FORWARD(ssize_t, recvfrom, (int fd, void* b, size_t n, int f, sockaddr* a, socklen_t* l),
                (fd, b, n, f, a, l))
KORVAST_FORWARD(ssize_t, recvmsg, (int fd, msghdr* m, int f), (fd, m, f))
KORVAST_FORWARD(int, poll, (pollfd * p, nfds_t n, int t), (p, n, t))
KORVAST_FORWARD(int, select, (int n, fd_set* r, fd_set* w, fd_set* e, timeval* t), (n, r, w, e, t))
KORVAST_FORWARD(int, epoll_wait, (int fd, epoll_event* e, int n, int t), (fd, e, n, t))
KORVAST_FORWARD(void*, mmap, (void* a, size_t n, int p, int f, int fd, off_t o), (a, n, p, f, fd, o))
KORVAST_FORWARD(int, munmap, (void* a, size_t n), (a, n))

// The variadic ones take what their callers can pass.
// open and its kin take a mode only when they may create a file.
#define KORVAST_OPEN(name, parameters, arguments)                                        \
  KORVAST_EXPORT int name parameters {                                                   \
    KORVAST_CHECK(#name);                                                                \
    va_list rest;                                                                        \
    va_start(rest, flags);                                                               \
    const mode_t mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? va_arg(rest, mode_t) : 0; \
    va_end(rest);                                                                        \
    return KORVAST_NEXT(name) arguments;                                                 \
  }
KORVAST_OPEN(open, (const char* path, int flags, ...), (path, flags, mode))
KORVAST_OPEN(open64, (const char* path, int flags, ...), (path, flags, mode))
KORVAST_OPEN(openat, (int folder, const char* path, int flags, ...), (folder, path, flags, mode))
KORVAST_EXPORT int ioctl(int fd, unsigned long request, ...) {
  KORVAST_CHECK("ioctl");
  va_list rest;
  va_start(rest, request);
  // Only the request code tells whether a third argument exists and of what type. The codes are
  // not decoded here; one pointer-sized word is read and handed on.
  void* argument = va_arg(rest, void*);
  va_end(rest);
  return KORVAST_NEXT(ioctl)(fd, request, argument);
}
KORVAST_EXPORT long syscall(long number, ...) {
  KORVAST_CHECK("syscall");
  va_list rest;
  va_start(rest, number);
  // Linux system calls take at most six arguments, so six words cover each number.
  long a[6];
  // Reads the words in the order they were passed, without looking at how many the given number
  // uses.
  for (long& argument : a) argument = va_arg(rest, long);
  va_end(rest);
  // The check has already run, so nothing comes between the real call and the return, and the
  // caller sees the errno that call left.
  return KORVAST_NEXT(syscall)(number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
