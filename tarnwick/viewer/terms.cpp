/*
 * Holds the two disclaimer texts and the closing question. termsPrompt joins one disclaimer with
 * the question to form the terms prompt, and a single flag picks which disclaimer.
 */
#include "tarnwick/viewer/terms.h"

namespace tarnwick {

namespace {

// Chosen when the package holds no program; blank lines split its paragraphs in the prompt.
const char kEbookDisclaimer[] =
    "The terms of using this ebook include your agreement to a standard liability disclaimer as "
    "follows: "
    "\n\n"
    "The views and opinions expressed in this report are those of its authors alone. The report "
    "makes no claims of income or earnings of any kind; it is offered for information and "
    "entertainment purposes only."
    "\n\n"
    "References, adverts and links in this ebook are not recommendations or endorsements of any "
    "product, service or web site. Before acting on anything you read here, do your own due "
    "diligence."
    "\n\n"
    "This ebook is distributed \"as is\", without warranties of any kind, express or implied. "
    "You assume the entire risk of using it. No one involved in its development, sale or "
    "distribution shall be liable for any damages arising from its use. This agreement is "
    "governed by the laws of England (United Kingdom), and the courts of England have exclusive "
    "jurisdiction over any dispute.";

// Chosen for a package holding a ".exe". It has the same clauses as the ebook text, but without
// the views paragraph and with the "as is" paragraph placed before the references one.
const char kSoftwareDisclaimer[] =
    "The terms of using this software include your agreement to a standard liability disclaimer "
    "as follows: "
    "\n\n"
    "This software is distributed \"as is\", without warranties of any kind, express or implied. "
    "You assume the entire risk of installing and using it. No one involved in its development, "
    "sale or distribution shall be liable for any damages arising from its use. This agreement "
    "is governed by the laws of England (United Kingdom), and the courts of England have "
    "exclusive jurisdiction over any dispute."
    "\n\n"
    "References, adverts and links in this software are not recommendations or endorsements of "
    "any product, service or web site. Before acting on anything it shows you, do your own due "
    "diligence.";

// The three leading line breaks set the question apart from the disclaimer. The viewer stores
// acceptance on Yes, which is what keeps the prompt from appearing again.
const char kQuestion[] =
    "\n\n\nDo you accept these terms of use ?  (If you click Yes this message will not appear "
    "again)";

}  // namespace

std::string termsPrompt(bool software) {
  return std::string(software ? kSoftwareDisclaimer : kEbookDisclaimer) + kQuestion;
}

}  // namespace tarnwick
