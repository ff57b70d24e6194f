// A compile header that includes below itself, which is allowed.
#pragma once
#include "acceptor/reaches_up.hpp"
