#pragma once
// Texts of the About box.
namespace qv {

// The program's description shown beside the About picture.
const char* AboutDescription();

// "Quarvix ver X.YZ connected" for a known firmware version code, otherwise
// (no instrument identified, or a code outside the table) "Quarvix not
// connected".
const char* AboutVersionText(int firmwareVersion);

}  // namespace qv
