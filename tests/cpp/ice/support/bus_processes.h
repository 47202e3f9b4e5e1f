#pragma once
// A session test whose simulator's bus is the one the programs it starts find ($ZEL_VBUS_DIR):
// zelctl, the transaction child.

#include <stdlib.h>

#include <initializer_list>
#include <string>

#include "ice/support/session_fixture.h"

namespace zel::testing {

class ProcessesTest : public SessionTest {
protected:
    void StartSim(std::initializer_list<std::string> setups) {
        Start(setups);
        ASSERT_EQ(::setenv("ZEL_VBUS_DIR", Sim().Sim().BusDir().c_str(), 1), 0);
    }
    void TearDown() override {
        ::unsetenv("ZEL_VBUS_DIR");
        SessionTest::TearDown();
    }
    std::string Path(const std::string& name) const { return m_sim->Sim().BusDir() + "/" + name; }
};

}  // namespace zel::testing
