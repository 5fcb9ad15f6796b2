#pragma once

// Sends the client a one-way message (code 10) with the text of a string
// id; the client never answers it, so nothing is read.
void sendCadMessage(unsigned textId);
