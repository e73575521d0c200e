#pragma once

#include <functional>
#include <memory>

// A window made the first time anyone reaches for it. The dialogs of the main window are opened
// by few users in a session and never in most, and each costs a form, a style sheet and its
// Chinese texts shaped: made at start they were a quarter of start-up. Reads like the plain
// pointer it replaces (`w->fset->...`, `Fset* d = w->fset`).
template <class T> class OnDemand
{
public:
    explicit OnDemand(std::function<T*()> make) : m_make(std::move(make)) {}
    OnDemand(const OnDemand&) = delete;
    OnDemand& operator=(const OnDemand&) = delete;

    // Makes it on first use. Making may throw (a dialog that reads the database); the next use
    // tries again.
    T* get()
    {
        if (!m_object)
            m_object.reset(m_make());
        return m_object.get();
    }
    T* operator->() { return get(); }
    operator T*() { return get(); }

    // Whether it has been made, without making it.
    bool made() const { return bool(m_object); }
    void reset() { m_object.reset(); }

private:
    std::function<T*()> m_make;
    std::unique_ptr<T> m_object;
};
