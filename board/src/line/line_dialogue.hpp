#pragma once
// A caller on a line: the terminal dialogue of the board over the caller's
// connection. The board's questions are answered by lines as they are typed,
// so the board asks and takes the answer at a later turn; until then the
// caller's call waits and the board serves the other lines.

#include "caller/dialogue.hpp"
#include "caller/menu_conversation.hpp"
#include "line/line_screen.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace board {

// Said after a failed login, whatever was wrong, on every line.
inline constexpr std::string_view wrong_login_words = "Wrong login or password.";
inline constexpr std::string_view last_try_words = "Three wrong tries: the call ends.";

class LineDialogue : public Dialogue {
  public:
    explicit LineDialogue(LineScreen& screen);

    std::optional<CallerAction> next_action() override;
    std::optional<SearchChoice> choose(const SearchChoice& wished,
                                       const std::vector<ConferenceOffer>& offered) override;
    bool waiting_for_caller() const override;

    void goodbye() override;
    // The caller's terminal told its width.
    void set_columns(size_t columns) { conversation_.set_columns(columns); }
    // The call in progress is followed by the menu on the same line.
    void menu_follows(bool follows) { menu_follows_ = follows; }

    // True while a question waits for the caller's next line.
    bool asking() const { return asked_ && conversation_.asking(); }
    void typed(const std::string& line);

    // The words of the line before and around a call.
    void welcome(const std::string& system_name);
    void ask_login();
    void ask_password();
    void login_failed(bool last_try);
    // How the caller's terminal shows the board's texts, asked once.
    void ask_characters();
    void idle_too_long();

  private:
    std::optional<bool> confirm(const std::string& question) override;
    std::ostream& screen() override { return screen_.stream(); }
    size_t columns() const override { return conversation_.columns(); }
    void listing_ended() override { screen_.must_show(); }
    // Starts the question the first time; true once it is answered.
    template <class Ask> bool answered(Ask ask);

    LineScreen& screen_;
    MenuConversation conversation_;
    bool asked_ = false;
    bool menu_follows_ = false;
};

} // namespace board
