#pragma once
// The e-mail address the CD player gives the CD data server: which texts count as an address, and
// where the address comes from when the user's text is not one.
#include <optional>
#include <string>
#include <string_view>

#include "cd/NetworkEnvironment.h"

namespace sonarium {

// After trimming and removing control characters: exactly one "@", neither first nor last, and no
// "+" (the server's greeting joins its user and host with "+", so an address holding one would
// reach it cut in two). Anything else is no address (empty).
std::string AcceptedEmail(std::string_view text);

struct EmailChoice {
  std::string address;  // what the page uses; empty when none of the sources gives one
  // Set when the user's own text was refused because of its "+": the box that says so.
  std::optional<std::string> refusal;
};

// The user's text when it is an address; otherwise the system's address ($EMAIL). Never the
// stored setting: an emptied box would bring back the address the user just removed.
EmailChoice ChooseEmail(std::string_view text, const EnvironmentLookup& environment);

}  // namespace sonarium
