# Tests of the manual page and of the Debian package.
