/*
 * Decides the e-mail address given to the CD data server. AcceptedEmail strips control characters
 * and trims, then keeps the text only with a single inner "@" and no "+". ChooseEmail tries the
 * user's text first and then $EMAIL. It adds a refusal message when a "+" was the only thing that
 * kept the user's text out.
 */
#include "cd/CdEmailRule.h"

#include <algorithm>

#include "cd/CddbRequest.h"
#include "platform/AsciiText.h"

namespace sonarium {

std::string AcceptedEmail(std::string_view text) {
  const std::string clean = RemoveControlCharacters(text);
  const std::string address(ascii::Trim(clean));
  const size_t at = address.find('@');
  // The checks on at keep "@" from being first or last, so "@x" and "x@" fail and "x@y" passes.
  const bool valid = at != std::string::npos && at != 0 && at + 1 != address.size() &&
                     std::count(address.begin(), address.end(), '@') == 1 &&
                     address.find('+') == std::string::npos;
  return valid ? address : std::string();
}

EmailChoice ChooseEmail(std::string_view text, const EnvironmentLookup& environment) {
  EmailChoice choice;
  choice.address = AcceptedEmail(text);
  if (!choice.address.empty()) return choice;
  if (environment) {
    if (std::optional<std::string> fromEnvironment = environment("EMAIL"))
      choice.address = AcceptedEmail(*fromEnvironment);
  }
  // Only the "+" kept the text from counting: say so rather than take another address unasked.
  const std::string clean = RemoveControlCharacters(text);
  const std::string typed(ascii::Trim(clean));
  std::string withoutPlus = typed;
  std::erase(withoutPlus, '+');
  // Every "+" is erased before the check: "a+b@c" becomes "ab@c", which passes, so a refusal is
  // written. "a+b" has no "@" and is dropped without a message.
  if (withoutPlus != typed && !AcceptedEmail(withoutPlus).empty()) {
    std::string box =
        "The CD data server cannot take an e-mail address that contains \"+\", so \"" + typed +
        "\" is not used.";
    box += choice.address.empty() ? "  Please enter another address."
                                  : "  The address " + choice.address + " is used instead.";
    choice.refusal = std::move(box);
  }
  return choice;
}

}  // namespace sonarium
