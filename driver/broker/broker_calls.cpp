#include "broker/broker_calls.h"

#include "broker/broker_binding.h"

namespace brelix {

AiHardwareCollection AnalogInputCollection;
DiHardwareCollection DigitalInputCollection;
AoHardwareCollection AnalogOutputCollection;
DoHardwareCollection DigitalOutputCollection;
PrePostTriggerList PrePostTriggers;
uint32_t AnalogInputCount = 0;
uint32_t DigitalInputCount = 0;
uint32_t AnalogOutputCount = 0;
uint32_t DigitalOutputCount = 0;
uint32_t PrePostTriggerCount = 0;

namespace {

uint32_t Mode(BrokerMode mode) { return static_cast<uint32_t>(mode); }

}  // namespace

void BrokerTransmitAnalogInput(BrokerMode mode) {
  if (BrokerUsable())
    Pivlib.TransmissionHWCollectionAI(Mode(mode), &AnalogInputCount, &AnalogInputCollection);
}

void BrokerTransmitDigitalInput(BrokerMode mode) {
  if (BrokerUsable())
    Pivlib.TransmissionHWCollectionDI(Mode(mode), &DigitalInputCount, &DigitalInputCollection);
}

void BrokerTransmitAnalogOutput(BrokerMode mode) {
  if (BrokerUsable())
    Pivlib.TransmissionHWCollectionAO(Mode(mode), &AnalogOutputCount, &AnalogOutputCollection);
}

void BrokerTransmitDigitalOutput(BrokerMode mode) {
  if (BrokerUsable())
    Pivlib.TransmissionHWCollectionDO(Mode(mode), &DigitalOutputCount, &DigitalOutputCollection);
}

void BrokerTransmitPrePostTriggers(BrokerMode mode) {
  if (BrokerUsable()) Pivlib.MultiDrvPrePostTrigger(Mode(mode), &PrePostTriggerCount, &PrePostTriggers);
}

void BrokerGetReadPositionsAI(uint32_t (&positions)[kCollectionBoards]) {
  if (BrokerUsable()) Pivlib.ReadPositionAI(Mode(BrokerMode::Get), positions);
}

void BrokerGetReadPositionsDI(uint32_t (&positions)[kCollectionBoards]) {
  if (BrokerUsable()) Pivlib.ReadPositionDI(Mode(BrokerMode::Get), positions);
}

void BrokerExchangeAnalogInputRequest(BrokerMode mode) {
  if (!BrokerUsable()) return;
  AiHardwareCollection& c = AnalogInputCollection;
  Pivlib.MultiDrvPolling(Mode(mode), &c.poll_board, &c.poll_channel, &c.poll_range,
                         &c.poll_value, &c.poll_state);
}

void BrokerExchangeDigitalInputRequest(BrokerMode mode) {
  if (!BrokerUsable()) return;
  DiHardwareCollection& c = DigitalInputCollection;
  Pivlib.MultiDrvPollingDI(Mode(mode), &c.poll_board, &c.poll_port, &c.poll_value, &c.poll_state);
}

void BrokerPutRunState(uint32_t running, uint32_t channel_used) {
  if (BrokerUsable()) Pivlib.InfoFromDrvToolkit(Mode(BrokerMode::Put), &running, &channel_used);
}

void BrokerPutMasterSlaveChanged(uint32_t changed) {
  if (BrokerUsable()) Pivlib.MasterSlavePos(Mode(BrokerMode::Put), &changed);
}

}  // namespace brelix
