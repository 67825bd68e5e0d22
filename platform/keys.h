#pragma once
// Key codes as the key handlers of the windows compare them: virtual-key
// codes, not Qt's.

namespace Keys {
constexpr int Tab = 9;
constexpr int Enter = 13;
constexpr int Delete = 46;
constexpr int F5 = 116;
// The handlers' code of a Qt key; keys without one keep Qt's value.
int vbKeyCode(int qtKey);
} // namespace Keys
