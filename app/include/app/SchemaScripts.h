#pragma once
// The schema scripts built into the program (code page 1250).

namespace QuorvelUniDLL {

// The company database at the newest schema with the template's rows.
extern const char* const kCompanySchemaScript;
// The list of companies.
extern const char* const kCompanyListSchemaScript;

} // namespace QuorvelUniDLL
