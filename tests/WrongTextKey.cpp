// Names a text key the localisation table does not have: this must not compile (the test
// text_key_not_in_the_table checks that the compiler names it).
#include "services/TextKeys.h"

const char* const kMissing = TextKey::txtNoSuchKey;
