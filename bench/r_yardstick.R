# The yardstick of the import, Save As and Open benchmarks (R is never a dependency of the program):
# times data.table::fread on one thread, saveRDS and readRDS of the same numbers, and read.csv, each
# inside this one R process. Needs Debian's r-base-core and r-cran-data.table.
#   Rscript bench/r_yardstick.R FILE.csv [ROUNDS]
# FILE.csv: the benchmarks' own files, build-bench/bench/import_probe --make 1000000 FILE.csv (five
# columns of a fixed 4 decimals) and --make-instruments 1000000 FILE.csv (as instruments write: a part
# number, a date, five such columns, a few fields empty; fread reads the dates as dates and the empty
# fields as NA)
suppressMessages(library(data.table))
args <- commandArgs(TRUE)
f <- args[1]
rounds <- if (length(args) > 1) as.integer(args[2]) else 5
ms <- function(e) 1000 * system.time(e)[["elapsed"]]
rds <- tempfile(fileext = ".rds")
times <- replicate(rounds, {
  t_fread <- ms(d <- fread(f, nThread = 1))
  t_save <- ms(saveRDS(as.data.frame(d), rds))
  t_read <- ms(x <- readRDS(rds))
  c(fread1 = t_fread, saveRDS = t_save, readRDS = t_read)
})
print(apply(times, 1, median))
cat(sprintf("read.csv %.0f ms\n", ms(read.csv(f))))
unlink(rds)
