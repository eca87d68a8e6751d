/*
 * Names the wizard's controls once, in a macro list from which the fields of WizardForm are made,
 * so the page logic and the list share one spelling. The list takes three macros as parameters and
 * applies one of them to each name: CONTROL and LIST get the name alone, ARRAY gets two numbers
 * with it. WizardState holds the resulting struct as its form member, which the logic of the pages
 * shares. The list itself fixes no types: what an entry turns into depends on the macros passed
 * in.
 */
#pragma once
// The controls of the machine wizard's window that its logic shows or reads,
// page by page, under their object names.

#include "setup/devices/control_state.h"

// clang-format off
#define KX_WIZARD_CONTROLS(CONTROL, LIST, ARRAY)                                                        \
  /* the pages */                                                                                      \
  CONTROL(frameMACHINES) CONTROL(frameSELECT_ADD) CONTROL(frameSELMACH) CONTROL(frameSETIP)            \
  CONTROL(frameMANUAL_METHOD) CONTROL(frameDEFAULTIP) CONTROL(frameSETIPHIGH1) CONTROL(frameSETIPHIGH2) \
  CONTROL(frameTEST) CONTROL(frameFINISH) CONTROL(frameSCAN_PREPARE) CONTROL(frameSCAN)                 \
  CONTROL(imgLOGO)                                                                                     \
  /* the machine list */                                                                               \
  LIST(lstMACHINES) LIST(lstOUT_NAMES) CONTROL(frameSELECTED_MACHINE) CONTROL(cmdMACHINE_DEL)          \
  CONTROL(txtMODEL0) CONTROL(txtBRIEF0) CONTROL(txtIP_ADDR0) CONTROL(labSYNC_GROUP)                    \
  CONTROL(txtSYNC_GROUP) CONTROL(cmdSYNC_GROUP)                                                        \
  /* the way to add a device, the scan range and the scan */                                           \
  ARRAY(selADD, 0, 2) CONTROL(frameDETECT_RANGE) CONTROL(cmdNEXT_ADD) CONTROL(txtLOOKUP1)              \
  CONTROL(chkLOOKUP2) CONTROL(txtLOOKUP2) CONTROL(cmdLOOKUP2_DEFAULT) CONTROL(labIP1_WRONG)            \
  CONTROL(labIP2_WRONG) CONTROL(labIP2_WRONG2) CONTROL(labIP2_WRONG3) CONTROL(labIP2_WRONG4)           \
  CONTROL(selLAN_SLOW) CONTROL(selLAN_FAST) CONTROL(txtPC_MASK) CONTROL(txtADD_AUTO_PC_IP)             \
  CONTROL(labIP_PCSET) CONTROL(txtAUTO) CONTROL(txtCHEKING_IP) LIST(lstFOUND) CONTROL(cmdADD_FOUND)    \
  CONTROL(cmdBACK21) CONTROL(cmdSTOP_SCAN)                                                             \
  /* the type and the manual path */                                                                   \
  LIST(lstTYPES) CONTROL(pictPREVIEWT) CONTROL(labDESCR) CONTROL(cmdNEXT0) CONTROL(txtTYPESELECTED)    \
  ARRAY(selSTEP0, 0, 2) CONTROL(txtSTEP0_IP) CONTROL(cmdSTEP0_DEFAULT) ARRAY(labIP, 37, 1)             \
  CONTROL(labSTEP0_WRONG) CONTROL(cmdNEXT1) CONTROL(chkWANTCHANGEIP) CONTROL(chkWANTCHANGEIPHIGH)      \
  CONTROL(txtSETIP_DIP) CONTROL(scrSETIP_DIP) CONTROL(labERR_IP_LOW) CONTROL(cmdNEXT3)                 \
  ARRAY(imdDIP, 0, 8) ARRAY(labDIP, 0, 8) CONTROL(labIPLOWSET) CONTROL(labIPLOWSET2)                   \
  CONTROL(txtSETIPHIGH) CONTROL(labERR_IP_HIGH) CONTROL(cmdNEXT5) CONTROL(txtFROMIP)                   \
  /* the device test */                                                                                \
  CONTROL(txtIPSELECTED) CONTROL(txtIPTESTED) CONTROL(frameTEST_STEP2) CONTROL(txtPC_ADR2)             \
  CONTROL(txtPC_MASK2) CONTROL(txtREAD0) CONTROL(txtREAD1) CONTROL(txtREAD2) CONTROL(txtREAD3)         \
  CONTROL(txtREAD4) CONTROL(cmdCONFIGURE) CONTROL(cmdTEST) CONTROL(imageSHOW_CONN_OK)                  \
  CONTROL(imageSHOW_CONN_BAD) CONTROL(imageSHOW_OK) CONTROL(imageSHOW_BAD) CONTROL(lineTEST)           \
  CONTROL(labMODE) CONTROL(labSETTINGS) CONTROL(labSETUPBAD) CONTROL(labRESULTTYPE) CONTROL(labDEFAULT) \
  CONTROL(cmdNEXT6)                                                                                    \
  /* the device's name */                                                                              \
  CONTROL(txtLOGICALNAME) CONTROL(txtLOGICALNAMERESULT) CONTROL(txtCOMMENT) CONTROL(txtRESULTIP)       \
  CONTROL(cmdNEXT7)
// clang-format on

namespace devices {

// To give the page logic another control, add an entry to the list above; nothing is declared by
// hand here. The list is one logical line, so each of its lines but the last must end in a
// backslash, or the definition is cut short there. Notes inside it must be block comments: a line
// comment would run on through the backslashes and swallow the remaining entries.
struct WizardForm {
  // The list is passed by its bare name. A macro with parameters is not expanded until arguments
  // follow it, so KX_FORM_FIELDS can supply its own CONTROL, LIST and ARRAY.
  KX_FORM_FIELDS(KX_WIZARD_CONTROLS)
};

}  // namespace devices
