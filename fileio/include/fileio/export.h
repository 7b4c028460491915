#pragma once
// What the file library shows to the programs and libraries that link it;
// everything else is built with hidden visibility.
#define FILEIO_API __attribute__((visibility("default")))
