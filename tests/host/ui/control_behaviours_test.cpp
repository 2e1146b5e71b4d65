// The shared table of control behaviours against the headless backend; the workbench runs the
// same table against its widgets. Also the form-wide notices the table does not cover.
#include "tests/host/ui/control_behaviours.hpp"

#include <gtest/gtest.h>

#include "host/ui/headless.hpp"

namespace host::ui {
namespace {

TEST(ControlBehaviours, TheHeadlessBackendRaisesTheTablesEvents) {
    for (const behaviours::Case& c : behaviours::cases()) {
        HeadlessBackend backend;
        Services ui{backend};
        Form& form = ui.add_form(behaviours::behaviour_form());
        std::vector<std::string> log;
        behaviours::log_events(form, log);
        behaviours::fill_lists(form);
        form.show();
        log.clear();
        behaviours::HeadlessDriver user(form);
        for (const behaviours::Step& step : c.steps) behaviours::run_step(step, form, user);
        EXPECT_EQ(log, c.events) << c.name;
        EXPECT_EQ(form.loaded(), c.form_stays) << c.name;
    }
}

TEST(ControlBehaviours, EnterAndEscWithoutSuchButtonsDoNothing) {
    HeadlessBackend backend;
    Services ui{backend};
    FormSpec spec = behaviours::behaviour_form();
    for (ControlSpec& c : spec.controls) c.default_button = c.cancel_button = false;
    Form& form = ui.add_form(spec);
    std::vector<std::string> log;
    behaviours::log_events(form, log);
    form.show();
    form.user_enter();
    form.user_escape();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(form.visible());
}

TEST(ControlBehaviours, CaptionAndSizeChangesReachTheBackendWhileLoaded) {
    HeadlessBackend backend;
    Services ui{backend};
    Form& form = ui.add_form(behaviours::behaviour_form());
    form.show();
    form.set_caption("控件行为（已改）");
    form.set_height(300);
    form.set_width(400);
    EXPECT_EQ(backend.form_changes(), (std::vector<std::string>(3, "Behaviours")));
    EXPECT_EQ(form.caption(), "控件行为（已改）");
}

}  // namespace
}  // namespace host::ui
