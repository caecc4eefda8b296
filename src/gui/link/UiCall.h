#pragma once
// Lets a worker thread run a function on the UI thread and wait for its result: a message box, the
// password dialog, the pages laying their values over a profile. The wait can be given up from any
// thread (the worker is stopping); a call that has not started by then is never made, and one that is
// under way finishes on the UI thread with nobody waiting for it.

#include <QObject>
#include <QThread>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "gui/link/HandOver.h"

namespace tavik::gui {

class UiCall {
  public:
    // uiObject lives on the UI thread; calls are queued to it and dropped if it goes first.
    explicit UiCall(QObject* uiObject) : ui_(uiObject), state_(std::make_shared<State>()) {}

    // f's result, or nothing when the wait was given up. Called on the UI thread itself, f runs at once.
    template <class R>
    std::optional<R> Run(std::function<R()> f) {
        if (QThread::currentThread() == ui_->thread())
            return f();
        auto state = state_;
        auto result = std::make_shared<std::optional<R>>();
        auto done = std::make_shared<bool>(false);
        std::unique_lock<std::mutex> lock(state->mutex);
        if (state->abandoned)
            return std::nullopt;
        PostQueued(ui_, [state, result, done, f = std::move(f)] {
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                if (state->abandoned)
                    return;
            }
            R value = f();
            {
                std::lock_guard<std::mutex> lock(state->mutex);
                *result = std::move(value);
                *done = true;
            }
            state->changed.notify_all();
        });
        state->changed.wait(lock, [&] { return *done || state->abandoned; });
        if (!*done)
            return std::nullopt;
        return std::move(*result);
    }

    // Any thread: the waiting call and every later one return nothing at once.
    void Abandon() {
        {
            std::lock_guard<std::mutex> lock(state_->mutex);
            state_->abandoned = true;
        }
        state_->changed.notify_all();
    }

  private:
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        bool abandoned = false;
    };

    QObject* ui_;
    std::shared_ptr<State> state_;
};

}  // namespace tavik::gui
