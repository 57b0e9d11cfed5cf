// The fields that make a staging record a boleto, set from the working values in the order
// every layout table gives them.
#pragma once

#include <vector>

#include "readers/description.h"

namespace readers {

// BOLETO, CDLINHA, CDFILIAL (the branch), NRLANBOLREC (the document, completed with zeros
// to documentZeros characters unless that is 0) and NOSSONUMERO (the our number).
inline void AppendBoletoKeys(std::vector<Step>& s, int documentZeros = 0) {
    s.push_back(SetLiteral(Ret::BOLETO, "BOLETO"));
    s.push_back(SetLineNumber());
    s.push_back(Set(Ret::CDFILIAL, Work::Branch));
    s.push_back(documentZeros > 0
                    ? Set(Ret::NRLANBOLREC, Work::Document, Treat::Ajusta, documentZeros)
                    : Set(Ret::NRLANBOLREC, Work::Document));
    s.push_back(Set(Ret::NOSSONUMERO, Work::OurNumber));
}

}  // namespace readers
