// Scoped switches of the application's events and screen updating. An operation that writes
// many cells switches them off first and on again on every path, failures included; the guard
// switches them on in its destructor so that no path can forget it, and an operation that shows
// a message after its work ends the guard before the message.
//
// The switches go on at the end, not back to what they were before: each operation ends with
// them on, whoever called it. EventsOff can instead restore the earlier value, for work done
// out of the engine's sight (the library sheet, a probe workbook) inside any state.
#pragma once

#include "addin/engine/engine_state.hpp"
#include "addin/engine/host_types.hpp"

namespace calcbridge {

class EventsOff {
  public:
    enum class AtEnd { On, AsBefore };

    explicit EventsOff(Application& app, AtEnd at_end = AtEnd::On)
        : app_(&app), restore_(at_end == AtEnd::On || app.enable_events()) {
        app.set_enable_events(false);
    }
    ~EventsOff() { end(); }
    EventsOff(const EventsOff&) = delete;
    EventsOff& operator=(const EventsOff&) = delete;

    // Switches events back now instead of at the end of the scope.
    void end() {
        if (app_ != nullptr) app_->set_enable_events(restore_);
        app_ = nullptr;
    }
    // Leaves events off at the end of the scope, for the caller's batch to switch on.
    void keep_off() { app_ = nullptr; }

  private:
    Application* app_;
    bool restore_;
};

class ScreenUpdatingOff {
  public:
    // Screen updating off for a batch: ScreenUpdatingState mirrors the value set, so that
    // nested computations leave the screen off until the batch ends.
    ScreenUpdatingOff(Application& app, EngineState& state) : app_(&app), state_(&state) {
        app.set_screen_updating(false);
        state.ScreenUpdatingState = false;
    }
    // Screen updating off for one edit, leaving ScreenUpdatingState as it is.
    explicit ScreenUpdatingOff(Application& app) : app_(&app) { app.set_screen_updating(false); }
    ~ScreenUpdatingOff() { end(); }
    ScreenUpdatingOff(const ScreenUpdatingOff&) = delete;
    ScreenUpdatingOff& operator=(const ScreenUpdatingOff&) = delete;

    // Switches screen updating on now (and the mirror true) instead of at the end of the scope.
    void end() {
        if (app_ != nullptr) app_->set_screen_updating(true);
        if (state_ != nullptr) state_->ScreenUpdatingState = true;
        app_ = nullptr;
        state_ = nullptr;
    }
    // Leaves the screen off at the end of the scope: a batch around this one switches it on.
    void keep_off() {
        app_ = nullptr;
        state_ = nullptr;
    }

  private:
    Application* app_;
    EngineState* state_ = nullptr;
};

}  // namespace calcbridge
