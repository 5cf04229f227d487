#pragma once

#include <utility>

// The one object of a class that the whole process shares, such as the GIF frame cache,
// the page stack or the asset bundle. A class T gets T::instance() and T::setInstance() by
// deriving from ProcessInstance<T>.
//
// The process's own object is made on first use, by T::makeProcessInstance() when T has
// one and by `new T` otherwise. It is never deleted, as QML singletons and pending work
// may still reach it while the process shuts down. A test (or the application at
// start-up) puts its own object in its place with setInstance(); it keeps ownership and
// hands the place back, with setInstance(nullptr) or with the object setInstance()
// returned, before deleting it. Objects that take the instance when they are made keep
// the one they took. Used on the UI thread only.
template <typename T> class ProcessInstance
{
public:
    static T *instance()
    {
        if (T *replacement = replacementSlot())
            return replacement;
        static T *const own = makeOwn();
        return own;
    }

    // Returns the replacement this one takes over from, null for the process's own.
    static T *setInstance(T *replacement) { return std::exchange(replacementSlot(), replacement); }

protected:
    ProcessInstance() = default;
    ~ProcessInstance() = default;

private:
    static T *&replacementSlot()
    {
        static T *replacement = nullptr;
        return replacement;
    }

    static T *makeOwn()
    {
        if constexpr (requires { T::makeProcessInstance(); })
            return T::makeProcessInstance();
        else
            return new T;
    }
};
