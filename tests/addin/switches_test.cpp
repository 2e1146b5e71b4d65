// The scoped switches of events and screen updating: on again however the scope ends, the
// mirror in ScreenUpdatingState kept, and the ways a caller ends or keeps them early.
#include "addin/engine/switches.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

namespace calcbridge {
namespace {

TEST(Switches, EventsComeBackOnEveryPath) {
    Application app;
    try {
        EventsOff events(app);
        EXPECT_FALSE(app.enable_events());
        throw std::runtime_error("a failed write");
    } catch (const std::runtime_error&) {
        EXPECT_TRUE(app.enable_events());
    }
    {
        EventsOff events(app);
        events.keep_off();  // a batch around it switches them on
    }
    EXPECT_FALSE(app.enable_events());
    {
        EventsOff events(app);  // an operation ends with events on, whatever it found
        events.end();
        EXPECT_TRUE(app.enable_events());
        app.set_enable_events(false);  // ended once: the scope's end changes nothing more
    }
    EXPECT_FALSE(app.enable_events());
    { EventsOff quiet(app, EventsOff::AtEnd::AsBefore); }
    EXPECT_FALSE(app.enable_events());
    app.set_enable_events(true);
    {
        EventsOff quiet(app, EventsOff::AtEnd::AsBefore);
        EXPECT_FALSE(app.enable_events());
    }
    EXPECT_TRUE(app.enable_events());
}

TEST(Switches, ABatchMirrorsScreenUpdatingInTheState) {
    Application app;
    EngineState state;
    {
        ScreenUpdatingOff screen(app, state);
        EXPECT_FALSE(app.screen_updating());
        EXPECT_FALSE(state.ScreenUpdatingState);
        {
            ScreenUpdatingOff edit(app);  // one edit inside the batch leaves the mirror alone
            EXPECT_FALSE(state.ScreenUpdatingState);
            edit.keep_off();
        }
        EXPECT_FALSE(app.screen_updating());
        screen.end();  // on before a message
        EXPECT_TRUE(app.screen_updating());
        EXPECT_TRUE(state.ScreenUpdatingState);
        state.ScreenUpdatingState = false;
    }
    EXPECT_FALSE(state.ScreenUpdatingState);
    {
        ScreenUpdatingOff edit(app);
        EXPECT_FALSE(app.screen_updating());
    }
    EXPECT_TRUE(app.screen_updating());
    EXPECT_FALSE(state.ScreenUpdatingState);
}

}  // namespace
}  // namespace calcbridge
