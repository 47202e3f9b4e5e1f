#pragma once
// Sets or clears an environment variable for one scope, then puts back what was there.

#include <stdlib.h>

#include <optional>
#include <string>

namespace zel::test {

class ScopedEnv {
public:
    // A null `value` clears the variable.
    ScopedEnv(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        Set(name, value);
    }
    ~ScopedEnv() { Set(m_name, m_old ? m_old->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    static void Set(const char* name, const char* value) {
#if defined(_WIN32)
        ::_putenv_s(name, value != nullptr ? value : "");  // an empty value removes it there
#else
        value != nullptr ? ::setenv(name, value, 1) : ::unsetenv(name);
#endif
    }

    const char* m_name;
    std::optional<std::string> m_old;
};

}  // namespace zel::test
