// An acceptor header that reaches up into compile/: the check must refuse it.
#pragma once
#include "compile/compilation.hpp"
