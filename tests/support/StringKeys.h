// Every key of the string tables that the app asks for: the tables must hold each, and
// the settings' scratch tables give each a recognisable text.
#pragma once

#include <string>
#include <vector>

namespace test {

const std::vector<std::string>& stringKeys();

} // namespace test
