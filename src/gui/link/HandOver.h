#pragma once
// Handing a call over to another thread's event loop. The toolkit's own queue lock orders the posting
// before the call, but the thread sanitizer cannot see that lock (the toolkit is not built for it) and
// would take everything the call captured for a race. So the posting and the start of the call also take
// one lock of ours: the posting holds it while the call and its captures are queued, and the call takes
// it before it reads anything it captured.

#include <QMetaObject>
#include <QObject>
#include <mutex>
#include <utility>

namespace tavik::gui {

inline std::mutex& HandOverLock() {
    static std::mutex lock;
    return lock;
}

// Runs f on target's thread from its event loop; dropped when target goes first.
template <class F>
void PostQueued(QObject* target, F f) {
    std::lock_guard<std::mutex> posting(HandOverLock());
    QMetaObject::invokeMethod(
        target,
        [f = std::move(f)]() mutable {
            { std::lock_guard<std::mutex> received(HandOverLock()); }
            f();
        },
        Qt::QueuedConnection);
}

}  // namespace tavik::gui
