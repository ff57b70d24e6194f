library(testthat)
library(zarn)

test_check("zarn")
