// Asio's and Beast's compiled parts, built once here (BOOST_ASIO_SEPARATE_COMPILATION and
// BOOST_BEAST_SEPARATE_COMPILATION, set for every user of this library) rather than inlined into
// every file that uses them.
//
// After inlining, GCC takes the scheduler's cast of its thread record for a possible null
// dereference and reports it past the system-header exemption; the record is never null there.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <boost/asio/impl/src.hpp>
#include <boost/beast/src.hpp>
#pragma GCC diagnostic pop
