// Placeholder members for the device link: serial primitives, protocol, discovery, acquisition; replaced by the real code.
#include "mainwindow/OrvelFrame.h"

#include "device/ByteLine.h"

void OrvelFrame::OnConnectClick(wxCommandEvent&) {}
void OrvelFrame::OnSearchClick(wxCommandEvent&) {}
void OrvelFrame::RefreshPortList() {}
std::unique_ptr<qv::ByteLine> OrvelFrame::OpenSerialPort(int) { return nullptr; }
void OrvelFrame::SendText(const char*) {}
void OrvelFrame::ReadReply(char* buffer64) { buffer64[0] = 0; }
void OrvelFrame::DrainInput() {}
void OrvelFrame::ClosePort() {}
void OrvelFrame::ComputeSettingsFrame() {}
int OrvelFrame::SendSettings() { return 1; }
int OrvelFrame::ReadBlock(int& length) { length = 0; return 1; }
void OrvelFrame::SendAbort() {}
void OrvelFrame::SendStreamStop() {}
void OrvelFrame::SendStreamStart() {}
std::unique_ptr<qv::ByteLine> OrvelFrame::ConnectSelectedPort() { return nullptr; }
void OrvelFrame::IdentifyDevice(qv::ByteLine&) {}
void OrvelFrame::SetConnectionPicture(const char*) {}
