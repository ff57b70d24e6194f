# Registered routines, called by their symbol objects.
routine <- function(name) get(paste0("_zarn_cpp_zarn_", name), envir = asNamespace("zarn"))
call_routine <- function(name, ...) .Call(routine(name), ...)

handle <- function(pattern) call_routine("parse", pattern)$pointer

# The handle a zarn gets back from a saved workspace: its address is null.
cleared_handle <- function() unserialize(serialize(handle("a"), NULL))

# The condition raised by an expression (which must raise one).
condition_of <- function(expr) tryCatch({
  expr
  stop("no error was raised")
}, error = function(e) e)

# A pattern whose canonical texts are the numbers 0 to `last` written with as
# many digits as `last` has, so that the text of value v is v - 1. `last` is
# a string of digits; bounds of ranges take at most fifteen digits.
numbers_up_to <- function(last) {
  digits <- nchar(last)
  if (digits <= 15) return(sprintf("#[%s-%s]", strrep("0", digits), last))
  head <- substr(last, 1, digits - 15)
  tail <- substr(last, digits - 14, digits)
  below <- sprintf("#[%s-%s]#[%s-%s]", strrep("0", nchar(head)),
                   formatC(as.numeric(head) - 1, width = nchar(head), flag = "0", format = "f", digits = 0),
                   strrep("0", 15), strrep("9", 15))
  sprintf("%s | %s#[%s-%s]", below, head, strrep("0", 15), tail)
}
