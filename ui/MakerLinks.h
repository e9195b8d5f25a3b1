#pragma once

// The maker's own addresses, opened from the help menu.
inline constexpr char makerWebSite[] = "https://www.ardentix.com/";
inline constexpr char makerSupportMail[] = "support@ardentix.com";
