# cmake -DIN=FILE -DOUT=FILE -P crlf_text.cmake: a copy of a text with CR LF
# line ends, as DOS reads text.
file(READ ${IN} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUT} "${text}")
