// What the host wraps around each user gesture that the UI services carry out (a command bar
// click, a combo box change, a click in a form): the session makes each one a step of the undo
// history, so everything the add-in's handlers do in response is taken back together.
#pragma once

#include <functional>
#include <string>

namespace host::ui {

class UserActions {
  public:
    using Begin = std::function<void(const std::string& label)>;
    using End = std::function<void()>;

    void set(Begin begin, End end) {
        begin_ = std::move(begin);
        end_ = std::move(end);
    }

    // Open for the length of the gesture.
    class Scope {
      public:
        Scope(const UserActions* actions, const std::string& label) : actions_(actions) {
            if (actions_ && actions_->begin_) actions_->begin_(label);
        }
        ~Scope() {
            if (actions_ && actions_->end_) actions_->end_();
        }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        const UserActions* actions_;
    };

  private:
    Begin begin_;
    End end_;
};

}  // namespace host::ui
