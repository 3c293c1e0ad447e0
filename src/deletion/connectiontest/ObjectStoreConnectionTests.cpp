// The connection tests of the object stores.

#include "deletion/connectiontest/ConnectionTest.h"

namespace sv {

void registerObjectStoreConnectionTests() {}

} // namespace sv
