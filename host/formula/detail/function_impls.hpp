// Implementations of the worksheet functions kept outside the registry's own file: the further
// Math & Trig functions (functions_math.cpp) and the statistical, logical and criteria
// functions (functions_stats.cpp). The registry (functions.cpp) names each one beside its
// arity and argument kinds.
#pragma once

#include "host/formula/detail/functions.hpp"

namespace host::formula::detail {

// Math & Trig.
Value acosh_(Args);
Value asinh_(Args);
Value atanh_(Args);
Value cosh_(Args);
Value sinh_(Args);
Value tanh_(Args);
Value cot_(Args);
Value coth_(Args);
Value csc_(Args);
Value csch_(Args);
Value sec_(Args);
Value sech_(Args);
Value acot_(Args);
Value acoth_(Args);
Value combin(Args);
Value combina(Args);
Value even(Args);
Value odd(Args);
Value fact(Args);
Value factdouble(Args);
Value gcd(Args);
Value lcm(Args);
Value mround(Args);
Value quotient(Args);
Value sqrtpi(Args);
Value sumsq(Args);
Value multinomial(Args);
Value ceiling_math(Args);
Value floor_math(Args);
Value arabic(Args);
Value roman(Args);
Value base(Args);
Value decimal(Args);
Value sumproduct(Args);

// Criteria.
Value sumif(Args);
Value sumifs(Args);
Value countif(Args);
Value countifs(Args);

// Logical.
Value iferror(Args);
Value ifna(Args);
Value ifs(Args);
Value switch_(Args);
Value xor_(Args);

// Statistical.
Value counta(Args);
Value countblank(Args);
Value median(Args);
Value mode(Args);
Value large(Args);
Value small(Args);
Value stdev(Args);
Value var(Args);
Value averagea(Args);
Value maxa(Args);
Value mina(Args);

}  // namespace host::formula::detail
