// The coroutine type of the transfers: a step that a transfer awaits keeps
// the sequential shape of the exchange while nothing blocks. A Task is lazy:
// it starts when it is awaited (or started by its owner), and its caller
// resumes once it has returned. Destroying a Task destroys its suspended
// frame, and with it every step it awaits.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace pavrix {

template <typename T = void>
class Task;

namespace detail {

struct TaskPromiseBase {
    std::coroutine_handle<> continuation;
    std::function<void()> onDone;  // the owner's, for a task that nobody awaits
    std::exception_ptr error;
    bool orphaned = false;  // its owner went while it ran: it destroys itself at its end

    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <typename Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> done) noexcept {
            TaskPromiseBase& promise = done.promise();
            if (promise.orphaned) {
                done.destroy();
                return std::noop_coroutine();
            }
            if (promise.continuation) {
                return promise.continuation;
            }
            if (promise.onDone) {
                // The owner may destroy the task here: nothing touches it after.
                std::function<void()> notify = std::move(promise.onDone);
                // A receiver of the owner's end that throws has nowhere to go
                // from this noexcept step: it must not end the program.
                try {
                    notify();
                } catch (...) {
                }
            }
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { error = std::current_exception(); }
};

template <typename T>
struct TaskPromise : TaskPromiseBase {
    std::optional<T> value;
    Task<T> get_return_object() noexcept;
    template <typename U>
    void return_value(U&& result) {
        value.emplace(std::forward<U>(result));
    }
    T Take() {
        if (error) {
            std::rethrow_exception(error);
        }
        return std::move(*value);
    }
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
    Task<void> get_return_object() noexcept;
    void return_void() noexcept {}
    void Take() {
        if (error) {
            std::rethrow_exception(error);
        }
    }
};

}  // namespace detail

template <typename T>
class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle handle) : m_handle(handle) {}
    Task(Task&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Task& operator=(Task&& other) noexcept {
        if (this != &other) {
            Reset();
            m_handle = std::exchange(other.m_handle, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() { Reset(); }

    bool valid() const { return bool(m_handle); }
    bool done() const { return m_handle && m_handle.done(); }

    // Runs the task as its owner's root: it runs until its first real wait;
    // `onDone` runs once it has returned (possibly before Start returns).
    void Start(std::function<void()> onDone = {}) {
        m_handle.promise().onDone = std::move(onDone);
        m_handle.resume();
    }

    // The result of a task that is done; rethrows what escaped it.
    T Result() { return m_handle.promise().Take(); }

    // Lets go of a root task that is running now (its owner goes in the
    // middle of one of its steps): a task that has returned is destroyed,
    // any other destroys itself once it has unwound, and tells nobody.
    void Orphan() {
        if (!m_handle) {
            return;
        }
        Handle handle = std::exchange(m_handle, {});
        if (handle.done()) {
            handle.destroy();
            return;
        }
        handle.promise().onDone = {};
        handle.promise().orphaned = true;
    }

    // Awaiting a task runs it and resumes the caller when it has returned.
    auto operator co_await() && noexcept {
        struct Awaiter {
            Handle handle;
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<> caller) noexcept {
                handle.promise().continuation = caller;
                return handle;
            }
            T await_resume() { return handle.promise().Take(); }
        };
        return Awaiter{m_handle};
    }

private:
    void Reset() {
        if (m_handle) {
            std::exchange(m_handle, {}).destroy();
        }
    }

    Handle m_handle;
};

namespace detail {

template <typename T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
    return Task<T>(std::coroutine_handle<TaskPromise<T>>::from_promise(*this));
}

inline Task<void> TaskPromise<void>::get_return_object() noexcept {
    return Task<void>(std::coroutine_handle<TaskPromise<void>>::from_promise(*this));
}

}  // namespace detail

}  // namespace pavrix
